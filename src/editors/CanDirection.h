#pragma once

namespace RawCan {

// The raw CAN frames a frame list and its byte map hold: received from the bus or sent to it.
enum class Direction { Receive, Send };

} // namespace RawCan
