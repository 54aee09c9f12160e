#pragma once

// What Software Options asks of the program that shows it, so that the dialog
// needs neither the main window nor the other windows.
class ISoftOptionsHost {
public:
    virtual ~ISoftOptionsHost() = default;
    // Every window takes the texts of the language just loaded.
    virtual void relabelWindows() = 0;
    // The update check follows the Internet options just stored.
    virtual void applyTimerRule() = 0;
    // Shows Advanced Functions and returns when it is closed.
    virtual void openAdvanceFunctions() = 0;
};
