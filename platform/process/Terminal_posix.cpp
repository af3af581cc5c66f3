/*
 * Asks isatty whether the standard error descriptor is a terminal.
 */
#include "platform/process/Terminal.h"

#include <unistd.h>

namespace lanvista::process {

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace lanvista::process
