#include "app/CqProgram.h"
#include "app/GuiServices.h"
#include "app/UComon.h"
#include "app/UVelmoraneFirmWare.h"
#include "app/WindowPlacement.h"
#include "options/CurlHttpClient.h"
#include "platform/IcmpPinger.h"
#include "platform/StartProgram.h"
#include "platform/SteadyClock.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    UComon state(QCoreApplication::applicationDirPath());
    GuiMessages messages;
    GuiUrlOpener urls;
    SteadyClock clock;
    CurlHttpClient http;
    IcmpPinger pinger;
    StartProgram programs;
    Services services;
    services.messages = &messages;
    services.urls = &urls;
    services.clock = &clock;
    services.http = &http;
    services.pinger = &pinger;
    services.programs = &programs;
    CqProgram program(state, services);
    TFVelmoraneFirmWare &main = program.mainWindow();
    main.show();
    centreOnScreen(&main);
    return app.exec();
}
