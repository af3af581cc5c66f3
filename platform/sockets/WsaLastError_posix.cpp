/*
 * Keeps the last socket error separately for each thread, as Winsock does, so threads never see
 * each other's errors.
 */
#include "platform/sockets/WinSock.h"

namespace {
thread_local int t_lastError = 0;
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}
