/*
 * Implements CAsyncSocket's calls over the layer's socket calls and leaves readiness to
 * CAsyncSocketPrivate. Each call checks its handle and arguments first and sets a Windows Sockets
 * error itself through Fail or FailWith. A failing socket call has already set its own error.
 * After every receive or accept the private part re-arms FD_READ, and after a send that would
 * block it re-arms FD_WRITE, so handlers see notifications by the Windows rules. Create attaches
 * the private part before selecting and binding, and CloseHandle detaches it before the descriptor
 * is released.
 */
#include "platform/sockets/CAsyncSocket.h"

#include "platform/sockets/CAsyncSocketPrivate.h"
#include "platform/sockets/SendToEachAdapter.h"
#include "platform/sockets/SocketCalls.h"

#include <cstring>
#include <new>

// The socket's calls, the same on every system; how readiness reaches the handlers is the
// system's (CAsyncSocketPrivate: qt/ or win32/).

namespace calls = lanvista::sockets;

namespace {

// Failure results of checks made before any call.
BOOL Fail(int wsaError)
{
    WSASetLastError(wsaError);
    return FALSE;
}

// FailWith serves the int-returning calls, as Fail serves the BOOL ones.
int FailWith(int wsaError)
{
    WSASetLastError(wsaError);
    return SOCKET_ERROR;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CAsyncSocket

CAsyncSocket::CAsyncSocket() : d_(new CAsyncSocketPrivate(this)) {}

// Throws bad_alloc when the layer gives no memory, so a plain new never yields null. The nothrow
// form below passes the null on.
void* CAsyncSocket::operator new(std::size_t size)
{
    if (void* object = calls::AllocateSocketObject(size))
        return object;
    throw std::bad_alloc();
}

void* CAsyncSocket::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return calls::AllocateSocketObject(size);
}

// Memory goes back to the layer that AllocateSocketObject took it from. The nothrow delete is the
// one the language calls when a constructor throws after a nothrow new.
void CAsyncSocket::operator delete(void* object) noexcept
{
    calls::FreeSocketObject(object);
}

void CAsyncSocket::operator delete(void* object, const std::nothrow_t&) noexcept
{
    calls::FreeSocketObject(object);
}

CAsyncSocket::~CAsyncSocket()
{
    // The descriptor is closed while d_ still exists, since CloseHandle detaches through it.
    CloseHandle();
    delete d_;
}

void CAsyncSocket::CloseHandle()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // Notifications stop before the descriptor is released, and m_hSocket is cleared first, so the
    // object never holds a released descriptor.
    d_->Detach();
    const SOCKET fd = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    calls::CloseSocket(fd);
}

void CAsyncSocket::Close()
{
    CloseHandle();
}

int CAsyncSocket::GetLastError()
{
    return WSAGetLastError();
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress)
{
    // An open socket cannot be created again. The call fails with WSAEINVAL and leaves the open
    // socket as it was.
    if (m_hSocket != INVALID_SOCKET)
        return Fail(WSAEINVAL);
    const SOCKET fd = calls::OpenSocket(nSocketType);
    if (fd == INVALID_SOCKET)
        return FALSE;
    m_hSocket = fd;
    // Attach clears any earlier notification mask, and AsyncSelect below sets the new one.
    d_->Attach(nSocketType, CAsyncSocketPrivate::Phase::Unconnected);
    if (!AsyncSelect(lEvent) || !Bind(nSocketPort, lpszSocketAddress)) {
        // Close may overwrite the error number, so the failure from selecting or binding is saved
        // and restored around it.
        const int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    // As on Windows, selecting again reports what is already the case.
    d_->Select(lEvent);
    return TRUE;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, const char* lpszSocketAddress)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    sockaddr_in address{};
    // No address text binds to INADDR_ANY. Text that does not resolve fails with WSAEINVAL.
    if (!calls::ResolveIPv4(lpszSocketAddress, nSocketPort, INADDR_ANY, address))
        return Fail(WSAEINVAL);
    return calls::BindSocket(m_hSocket, address) ? TRUE : FALSE;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen, int nLevel)
{
    // Only negative lengths are refused here. The handle is left for the socket call to check.
    if (nOptionLen < 0)
        return Fail(WSAEINVAL);
    return calls::SetSocketOption(m_hSocket, nLevel, nOptionName, lpOptionValue, nOptionLen) ? TRUE : FALSE;
}

BOOL CAsyncSocket::GetSockOpt(int nOptionName, void* lpOptionValue, int* lpOptionLen, int nLevel)
{
    if (!lpOptionLen || *lpOptionLen < 0)
        return Fail(WSAEFAULT);
    // The length is passed by reference, so the size the call writes comes back in *lpOptionLen.
    return calls::GetSocketOption(m_hSocket, nLevel, nOptionName, lpOptionValue, *lpOptionLen) ? TRUE : FALSE;
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0 || nSockAddrLen < 0)
        return FailWith(WSAEINVAL);
    return AfterSend(calls::SendBytesTo(m_hSocket, lpBuf, nBufLen, nFlags, lpSockAddr, nSockAddrLen));
}

int CAsyncSocket::SendTo(const void* lpBuf, int nBufLen, UINT nHostPort, const char* lpszHostAddress, int nFlags)
{
    sockaddr_in address{};
    // With no host address the destination is INADDR_BROADCAST, so a null address text broadcasts
    // to the port.
    if (!calls::ResolveIPv4(lpszHostAddress, nHostPort, INADDR_BROADCAST, address))
        return FailWith(WSAEINVAL);
    return SendTo(lpBuf, nBufLen, reinterpret_cast<const sockaddr*>(&address), sizeof address, nFlags);
}

int CAsyncSocket::SendToEachAdapter(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen,
                                    int nFlags)
{
    // An empty `heard` list names no adapter that is up, so a broadcast leaves through each
    // broadcast adapter.
    return SendToAdaptersHeard(lpBuf, nBufLen, lpSockAddr, nSockAddrLen, {}, nFlags);
}

int CAsyncSocket::SendToAdaptersHeard(const void* lpBuf, int nBufLen, const SOCKADDR* lpSockAddr, int nSockAddrLen,
                                      std::span<const DatagramArrival> heard, int nFlags)
{
    // A null address, or one shorter than sockaddr_in or not AF_INET, goes to plain SendTo, which
    // checks it and sends as routed.
    if (!lpSockAddr || nSockAddrLen < static_cast<int>(sizeof(sockaddr_in)) || lpSockAddr->sa_family != AF_INET)
        return SendTo(lpBuf, nBufLen, lpSockAddr, nSockAddrLen, nFlags);
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0)
        return FailWith(WSAEINVAL);
    sockaddr_in destination{};
    // The address is copied into a sockaddr_in of its own. Its length was checked above to cover
    // the whole struct.
    std::memcpy(&destination, lpSockAddr, sizeof destination);
    return AfterSend(calls::SendToAdaptersHeard(m_hSocket, lpBuf, nBufLen, nFlags, destination, heard));
}

int CAsyncSocket::AfterSend(int result)
{
    // As on Windows, a send that would block is followed by one FD_WRITE once it can go on.
    if (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
        d_->ReArmWrite();
    return result;
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, std::string& rSocketAddress, UINT& rSocketPort, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0)
        return FailWith(WSAEINVAL);
    // Every type but SOCK_STREAM is read as datagrams.
    const bool datagram = d_->type != SOCK_STREAM;
    sockaddr_in from{};
    const int n = calls::ReceiveBytes(m_hSocket, lpBuf, nBufLen, nFlags, datagram, &from);
    // FD_READ is re-armed whatever the outcome, even a failure, so data still waiting brings a new
    // OnReceive.
    d_->ReArmRead();
    if (n == SOCKET_ERROR)
        return SOCKET_ERROR;
    // For a sender of another family, or none (family 0), the outputs are cleared rather than left
    // stale.
    if (from.sin_family == AF_INET) {
        rSocketAddress = calls::AddressText(from.sin_addr);
        rSocketPort = ntohs(from.sin_port);
    } else {
        rSocketAddress.clear();
        rSocketPort = 0;
    }
    return n;
}

int CAsyncSocket::ReceiveFrom(void* lpBuf, int nBufLen, SOCKADDR_IN& rFrom, DatagramArrival& rArrival, int nFlags)
{
    // The outputs are zeroed first, so any failure, including the checks below, leaves them empty.
    rFrom = {};
    rArrival = {};
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0)
        return FailWith(WSAEINVAL);
    const int n = calls::ReceiveBytes(m_hSocket, lpBuf, nBufLen, nFlags, d_->type != SOCK_STREAM, &rFrom, &rArrival);
    d_->ReArmRead();
    return n;
}

int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0)
        return FailWith(WSAEINVAL);
    const int n = calls::ReceiveBytes(m_hSocket, lpBuf, nBufLen, nFlags, d_->type != SOCK_STREAM);
    // A read with MSG_OOB also re-arms FD_OOB. FD_READ is re-armed in either case.
    if (nFlags & MSG_OOB)
        d_->ReArmOutOfBand();
    d_->ReArmRead();
    return n;
}

int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_hSocket == INVALID_SOCKET)
        return FailWith(WSAENOTSOCK);
    if (nBufLen < 0)
        return FailWith(WSAEINVAL);
    return AfterSend(calls::SendBytes(m_hSocket, lpBuf, nBufLen, nFlags));
}

BOOL CAsyncSocket::Connect(const char* lpszHostAddress, UINT nHostPort)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    sockaddr_in address{};
    if (!calls::ResolveIPv4(lpszHostAddress, nHostPort, INADDR_NONE, address))
        return Fail(WSAEINVAL);
    const bool connected = calls::ConnectSocket(m_hSocket, address);
    // A datagram connect only sets the default peer. It ends at once, and no FD_CONNECT is
    // started.
    if (d_->type != SOCK_STREAM)
        return connected ? TRUE : FALSE;
    // On a stream, any failure but WSAEINPROGRESS is final and returned directly.
    if (!connected && WSAGetLastError() != WSAEINPROGRESS)
        return FALSE;
    // Connected at once or under way: either way OnConnect reports it from the event loop.
    d_->StartConnecting();
    // As on Windows, an immediate connect returns TRUE. A pending one returns FALSE with
    // WSAEWOULDBLOCK, and OnConnect later gives the result.
    if (connected)
        return TRUE;
    return Fail(WSAEWOULDBLOCK);
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    if (!calls::ListenOn(m_hSocket, nConnectionBacklog))
        return FALSE;
    // The private part starts listening only once the system accepted the backlog.
    d_->StartListening();
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    // The target must be unopened, so no descriptor it holds is ever overwritten.
    if (rConnectedSocket.m_hSocket != INVALID_SOCKET)
        return Fail(WSAEINVAL);
    const SOCKET fd = calls::AcceptConnection(m_hSocket);
    // Re-armed even when the accept failed, so a connection still waiting brings a new OnAccept.
    d_->ReArmRead();
    if (fd == INVALID_SOCKET)
        return FALSE;
    rConnectedSocket.m_hSocket = fd;
    // Attach leaves the new socket with mask 0, and AsyncSelect then gives it this listener's
    // mask. For example, a listener selected with FD_READ | FD_CLOSE yields a socket with that
    // same mask.
    rConnectedSocket.d_->Attach(SOCK_STREAM, CAsyncSocketPrivate::Phase::Connected);
    rConnectedSocket.AsyncSelect(d_->events);
    return TRUE;
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    return calls::ShutDownSocket(m_hSocket, nHow) ? TRUE : FALSE;
}

BOOL CAsyncSocket::GetSockName(std::string& rSocketAddress, UINT& rSocketPort)
{
    if (m_hSocket == INVALID_SOCKET)
        return Fail(WSAENOTSOCK);
    sockaddr_in address{};
    if (!calls::SocketName(m_hSocket, address))
        return FALSE;
    rSocketAddress = calls::AddressText(address.sin_addr);
    rSocketPort = ntohs(address.sin_port);
    return TRUE;
}

// The default handlers ignore their notification. CallHandler reaches a handler only for events in
// the selected mask.
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnReceivesDelivered() {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
