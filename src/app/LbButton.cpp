/*
 * Styles a flat push button through one style sheet.
 */
#include "app/LbButton.h"

LbButton::LbButton(QWidget *parent, const QString &objectName) : QPushButton(parent) {
    setObjectName(objectName);
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    // A held button matches both hover and pressed; the later rule wins, so pressed must stay
    // after hover.
    setStyleSheet(QStringLiteral("LbButton { border: 1px solid rgb(200,198,185); border-radius: 3px;"
                                 " background: rgb(252,251,245); padding: 2px 6px; }"
                                 "LbButton:hover { background: rgb(255,240,120); }"
                                 "LbButton:pressed { background: rgb(255,165,0); }"
                                 "LbButton:disabled { color: grey; }"));
}
