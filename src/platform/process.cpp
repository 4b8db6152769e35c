// Ending the program: the host decides how (a real process exits; the
// scripted host unwinds back to the test that ran the program).
#include "platform/process.h"

#include "platform/host.h"

void program_exit(int status)
{
    host_exit(status);
}
