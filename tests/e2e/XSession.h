#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Drives the real program in a private Xvfb server with xdotool, the way a
// user would: every wait is bounded.
class XSession {
public:
    XSession();
    ~XSession();

    bool startServer();
    QString display() const { return m_display; }

    // Starts a program with this session's display; false when it cannot start.
    bool startProgram(const QString &program, const QString &workingFolder);
    // Waits for the program to end; false when it is still running after timeoutMs.
    bool waitForExit(int timeoutMs);
    QProcess &program() { return *m_program; }

    // The id of a visible window whose title matches the pattern, or empty.
    QString findWindow(const QString &titlePattern, int timeoutMs = 10000);
    QRect geometry(const QString &window);
    // Clicks at a point relative to the window's client area.
    void click(const QString &window, int x, int y);
    void key(const QString &window, const QString &keys);
    void type(const QString &window, const QString &text);
    // What a window manager's close box sends: the WM_DELETE_WINDOW message.
    void pressCloseBox(const QString &window);
    QByteArray xdotool(const QStringList &args, int timeoutMs = 5000);
    QByteArray screenshot(const QString &pngPath);

private:
    bool launchServer();
    bool serverAnswers();
    void stopServer();
    QString m_display;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_program;
};
