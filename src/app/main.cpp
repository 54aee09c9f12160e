#include "app/CqProgram.h"
#include "app/GuiServices.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/UComon.h"
#include "platform/Module.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    hardenModuleSearch();
    QApplication app(argc, argv);
    UComon state(QCoreApplication::applicationDirPath());
    RealServices services(state);
    CqProgram program(state, services.services());
    TFVelmoraneFirmWare &main = program.mainWindow();
    main.show();
    centreOnScreen(&main);
    return app.exec();
}
