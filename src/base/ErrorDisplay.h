#pragma once

#include "base/Services.h"

#include <functional>

// The general error display: runs a user action and shows any exception that
// escapes it in one modal error box with the exception's own text, so that no
// exception ever reaches the event loop. Returns false when the action failed.
bool runGuarded(IMessages &messages, const std::function<void()> &action);
