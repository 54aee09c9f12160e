/*
 * Maps a stop event to a response. It keeps no state of its own, so the caller must remember
 * whether a stop was already requested.
 */
#include "platform/Interrupt.h"

InterruptResponse interruptResponse(InterruptEvent event, bool alreadyRequested) {
    switch (event) {
    case InterruptEvent::Close:
        return InterruptResponse::RequestAndWait;
    case InterruptEvent::Interrupt:
    case InterruptEvent::Break:
    case InterruptEvent::Terminate:
        return alreadyRequested ? InterruptResponse::EndNow : InterruptResponse::Request;
    case InterruptEvent::Other:
        break;
    }
    return InterruptResponse::PassOn;
}
