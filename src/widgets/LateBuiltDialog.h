#pragma once

#include <QDialog>

// A dialog created with the program whose controls are built when it is first
// shown, so that start-up pays only for the empty window.
//
// The controls are built in setVisible(true), before the window appears: built
// in the show event, controls that no layout places would stay hidden. Until
// then only the caption can follow the language.
class LateBuiltDialog : public QDialog {
public:
    using QDialog::QDialog;

    void setVisible(bool visible) override {
        if (visible)
            ensureControls();
        QDialog::setVisible(visible);
    }

protected:
    virtual void buildControls() = 0;
    bool controlsBuilt() const { return m_built; }
    // For what reads or moves the controls before the first showing.
    void ensureControls() {
        if (m_built)
            return;
        // Set first: building may call back into code that ensures the controls.
        m_built = true;
        buildControls();
    }

private:
    bool m_built = false;
};
