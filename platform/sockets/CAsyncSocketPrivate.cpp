// What the inside of CAsyncSocket does alike on every system: taking a socket on, the
// layer-wide notification hold and the call of the handler that a notification is for.
#include "platform/sockets/CAsyncSocketPrivate.h"

namespace {

int g_holdDepth = 0;

}  // namespace

CAsyncSocketPrivate::CAsyncSocketPrivate(CAsyncSocket* owner) : q(owner) {}

void CAsyncSocketPrivate::Attach(int socketType, Phase initialPhase)
{
    type = socketType;
    phase = initialPhase;
    events = 0;
    readClosed = false;
    AttachNotifications();
}

void CAsyncSocketPrivate::BeginHold()
{
    ++g_holdDepth;
}

void CAsyncSocketPrivate::EndHold()
{
    if (g_holdDepth == 0 || --g_holdDepth > 0)
        return;
    ReleaseHeld();
}

bool CAsyncSocketPrivate::HoldActive()
{
    return g_holdDepth > 0;
}

void CAsyncSocketPrivate::CallHandler(long event, int error)
{
    if ((events & event) == 0)
        return;
    switch (event) {
    case FD_READ:
        q->OnReceive(error);
        break;
    case FD_WRITE:
        q->OnSend(error);
        break;
    case FD_OOB:
        q->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        q->OnAccept(error);
        break;
    case FD_CONNECT:
        q->OnConnect(error);
        break;
    case FD_CLOSE:
        q->OnClose(error);
        break;
    default:
        break;
    }
}
