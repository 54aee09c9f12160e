#include "descriptors/DescriptorActions.h"

#include "app/ErrorDisplay.h"
#include "app/UComon.h"

void runDescriptorWriter(const QString &writer, UComon &state, Services &services) {
    runGuarded(*services.messages, [&] {
        Q_UNUSED(writer);
        Q_UNUSED(state);
    });
}
