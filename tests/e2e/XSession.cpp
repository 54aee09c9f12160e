/*
 * Runs a program on a private Xvfb display and operates it with external tools: xdotool for
 * windows, mouse and keys, import for pictures and a short Python script for the close message.
 * startServer must succeed first, because it sets the display name that the other calls put into
 * their child's environment; startProgram comes next, and only then can waitForExit be used.
 * Windows are known by the id text that findWindow returns, with an empty string for none. Input
 * calls report no failure, so callers check the effect on the screen or on disk.
 */
#include "XSession.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

XSession::XSession() = default;

// The program goes first, while its display still exists, and is killed outright because a test
// that ended early may have left a dialog open.
XSession::~XSession() {
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished(3000);
    }
    stopServer();
}

bool XSession::startServer() {
    // A server that reports its display but takes no connection is replaced once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both checks are needed: the first shows that the server has named its display, the
        // second that a client can connect to it. On failure the process is stopped before another
        // one replaces it.
        if (launchServer() && serverAnswers())
            return true;
        stopServer();
    }
    return false;
}

// Returns false if Xvfb cannot be started or names no display within ten seconds. The process may
// then still be running, and the caller stops it.
bool XSession::launchServer() {
    m_server = std::make_unique<QProcess>();
    // -displayfd picks a free display and reports it on our pipe.
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(5000))
        return false;
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    // The number may arrive in pieces, so output is gathered until the newline that ends it. The
    // short wait lets the deadline be checked about five times a second.
    while (!out.contains('\n') && !deadline.hasExpired()) {
        m_server->waitForReadyRead(200);
        out += m_server->readAllStandardOutput();
    }
    if (!out.contains('\n'))
        return false;
    // Output of "7" and a newline becomes the display name ":7".
    m_display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    return true;
}

// True once a client can open the display, within a few seconds.
bool XSession::serverAnswers() {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), m_display});
        // A missing xdpyinfo counts as no answer, so without that tool startServer fails even
        // though the server runs.
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return true;
        // A probe that hangs on the connection is ended here, before its QProcess goes out of
        // scope.
        if (probe.state() != QProcess::NotRunning) {
            probe.kill();
            probe.waitForFinished(1000);
        }
        QThread::msleep(200);
    }
    return false;
}

// Asks politely first and kills after three seconds. The last wait collects a killed process and
// returns at once if it has already ended. Does nothing when no server was started.
void XSession::stopServer() {
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(3000))
            m_server->kill();
        m_server->waitForFinished(3000);
    }
}

// Replaces the QProcess of an earlier run, so that run should have ended first. True means only
// that the process has started; its window may appear later.
bool XSession::startProgram(const QString &programPath, const QString &workingFolder) {
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Forces Qt onto X11. Together with removing WAYLAND_DISPLAY this keeps the window off the
    // desktop session of whoever runs the tests.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_program->setProcessEnvironment(env);
    m_program->setWorkingDirectory(workingFolder);
    // The program's own output goes straight into the test's output, where it helps to explain a
    // failure.
    m_program->setProcessChannelMode(QProcess::ForwardedChannels);
    m_program->start(programPath, {});
    return m_program->waitForStarted(5000);
}

bool XSession::waitForExit(int timeoutMs) {
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    return m_program->state() == QProcess::NotRunning || m_program->waitForFinished(timeoutMs);
}

// Runs one command and returns its output. A timeout or a missing tool gives an empty result, just
// as a command without output does.
QByteArray XSession::xdotool(const QStringList &args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return p.readAllStandardOutput();
}

// Searches again about every 100 ms until a visible window matches or the time is up. A test for
// absence therefore costs its full timeout, and a timeout of zero does not search at all.
QString XSession::findWindow(const QString &titlePattern, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QByteArray out = xdotool(
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
        // Splitting empty output still gives one empty element, hence the second check. With
        // several matches, the last id listed is used.
        const QList<QByteArray> ids = out.trimmed().split('\n');
        if (!ids.isEmpty() && !ids.last().isEmpty())
            return QString::fromLatin1(ids.last());
        QThread::msleep(100);
    }
    return {};
}

// Reads lines such as WIDTH=694 and skips names it does not know. The move calls keep the size and
// the set calls keep the corner, so the order of the lines does not matter. Without output the
// rectangle stays empty at (0, 0).
QRect XSession::geometry(const QString &window) {
    const QByteArray out = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect r;
    for (const QByteArray &line : out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq);
        const int value = line.mid(eq + 1).toInt();
        if (name == "X")
            r.moveLeft(value);
        else if (name == "Y")
            r.moveTop(value);
        else if (name == "WIDTH")
            r.setWidth(value);
        else if (name == "HEIGHT")
            r.setHeight(value);
    }
    return r;
}

// Turns a point in the window into a screen position: with the window at (100, 50), the point
// (657, 33) becomes (757, 83). The position is read anew each time in case the window has moved.
// The click itself names no window, so it reaches whatever lies on top there.
void XSession::click(const QString &window, int x, int y) {
    const QRect r = geometry(window);
    xdotool({QStringLiteral("mousemove"), QString::number(r.x() + x), QString::number(r.y() + y)});
    QThread::msleep(50);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void XSession::key(const QString &window, const QString &keys) {
    // Without a window manager nothing else hands over the focus, and the key goes to whichever
    // window has it. The sync option waits until the focus has really changed.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

void XSession::type(const QString &window, const QString &text) {
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // The 20 ms between characters give the program time to handle each one.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Captures the whole display, not one window. The return value is the tool's error output, so it
// is empty when the tool had nothing to report.
QByteArray XSession::screenshot(const QString &pngPath) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), pngPath});
    p.waitForFinished(10000);
    return p.readAllStandardError();
}

// What a window manager's close box sends: the WM_DELETE_WINDOW message.
// The session runs no window manager, so a few lines of Xlib send it.
void XSession::pressCloseBox(const QString &window) {
    // Event type 33 is ClientMessage, and format 32 means that the data is passed as longs. The
    // pad makes the union as large as Xlib's own XEvent. The pointer types are declared because
    // ctypes otherwise assumes int and would cut 64-bit pointers short. XFlush sends the event
    // before the connection closes.
    static const char *const script = R"(
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
e = XEvent()
e.xclient.type = 33
e.xclient.window = int(sys.argv[1])
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
)";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    // The id is passed on as the decimal text from findWindow, which the script's int() can read.
    // XOpenDisplay(None) takes the display from the environment set above.
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script), window});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
    }
}
