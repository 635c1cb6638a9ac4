#include "opponents/WorkerPriority.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tw::opponents {

void RunOnSpareTime() {
#ifdef __linux__
    // A nice value only shares a core by weight: a waking frame thread still waits
    // behind a worker's slice now and then. The idle class gives way at once.
    sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0)
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#endif
}

}  // namespace tw::opponents
