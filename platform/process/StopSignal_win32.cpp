#include "platform/process/StopSignal.h"

#include <windows.h>

namespace lanvista::process {

namespace {

BOOL WINAPI OnConsoleStop(DWORD kind)
{
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT)
        return FALSE;
    RequestStop();
    // The system ends the process anyway some seconds after a close; Ctrl+C and Ctrl+Break
    // are handled here, and the command reports before it exits.
    return TRUE;
}

} // namespace

StopOnSignal::StopOnSignal()
{
    ::SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

StopOnSignal::~StopOnSignal()
{
    ::SetConsoleCtrlHandler(OnConsoleStop, FALSE);
}

}  // namespace lanvista::process
