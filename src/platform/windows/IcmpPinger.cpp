// ICMP echo on Windows through the system's ICMP service: IcmpSendEcho2 needs
// no administrator rights and no socket. The system matches the reply to its
// request; what is left here is the rule that only an echo reply from the
// address asked counts.
#include "platform/IcmpPinger.h"

#include <vector>
// In this order: each header builds on the types of the one before.
#include <windows.h>

#include <iphlpapi.h>

#include <icmpapi.h>

namespace {

// The handle of the ICMP service, closed however the attempt ends.
class IcmpHandle {
public:
    IcmpHandle() : m_handle(::IcmpCreateFile()) {}
    ~IcmpHandle() {
        if (valid())
            ::IcmpCloseHandle(m_handle);
    }
    IcmpHandle(const IcmpHandle &) = delete;
    IcmpHandle &operator=(const IcmpHandle &) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Why no reply came back: the time ran out or an ICMP error report came
// instead (a router's "unreachable"); any other failure means the request
// could not be sent.
EchoResult unanswered(DWORD error) {
    switch (error) {
    case IP_REQ_TIMED_OUT:
    case IP_DEST_NET_UNREACHABLE:
    case IP_DEST_HOST_UNREACHABLE:
    case IP_DEST_PROT_UNREACHABLE:
    case IP_DEST_PORT_UNREACHABLE:
    case IP_TTL_EXPIRED_TRANSIT:
    case IP_TTL_EXPIRED_REASSEM:
    case IP_PARAM_PROBLEM:
    case IP_SOURCE_QUENCH:
        return EchoResult::NoReply;
    case ERROR_ACCESS_DENIED:
        return EchoResult::NotPermitted;
    default:
        return EchoResult::CannotSend;
    }
}

} // namespace

EchoResult IcmpPinger::echo(const QString &address, int timeoutMs) {
    const std::optional<quint32> target = parseAddress(address);
    if (!target)
        return EchoResult::CannotSend;
    const IcmpHandle icmp;
    if (!icmp.valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED ? EchoResult::NotPermitted : EchoResult::CannotSend;

    QByteArray request = echoData(quint32(::GetTickCount()), address);
    // One reply with its data, the 8 bytes of an ICMP error report and the
    // service's own status block; allocated by new, so aligned for the reply's
    // pointer.
    std::vector<unsigned char> buffer(sizeof(ICMP_ECHO_REPLY) + size_t(request.size()) + 8 + 64);
    const DWORD count =
        ::IcmpSendEcho2(icmp.get(), nullptr, nullptr, nullptr, *target, request.data(), WORD(request.size()), nullptr,
                        buffer.data(), DWORD(buffer.size()), DWORD(qMax(0, timeoutMs)));
    if (count == 0)
        return unanswered(::GetLastError());
    const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(buffer.data());
    if (reply->Status != IP_SUCCESS || reply->Address != *target)
        return reply->Status == IP_SUCCESS ? EchoResult::NoReply : unanswered(reply->Status);
    const auto *data = static_cast<const unsigned char *>(reply->Data);
    if (data < buffer.data() || data + reply->DataSize > buffer.data() + buffer.size())
        return EchoResult::NoReply;
    m_lastReplyData = QByteArray(reinterpret_cast<const char *>(data), reply->DataSize);
    return EchoResult::Reply;
}
