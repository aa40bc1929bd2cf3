#pragma once

#include <cerrno>
#include <cstddef>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// A sandbox whose system-call filter predates the newer access call: the kernel answers that call with
// EPERM, as container filters of that age do, whatever the file. Only a child process is sandboxed.
namespace accessrefusal {

// Exit codes of a child that could not run its body.
constexpr int kNotInstalled = 250;  // no filter here (another machine, or filters refused)
constexpr int kNotReproduced = 251; // the C library does not use the newer call
constexpr int kThrew = 252;
constexpr int kNoExit = -1;

// Installs the filter in the calling process; true when the access call now meets EPERM.
inline bool Install()
{
#if defined(SYS_faccessat2) && (defined(__x86_64__) || defined(__aarch64__))
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#else
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_faccessat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0)
        return false;
    return true;
#else
    return false;
#endif
}

// Whether the access call, asked about a folder the process may write, is refused as the filter does.
inline bool Refused(const char* writableFolder)
{
    return ::faccessat(AT_FDCWD, writableFolder, W_OK, AT_EACCESS) != 0 && errno == EPERM;
}

// Runs body in a child process, sandboxed when asked; body's result as the child's exit code, one of the
// codes above, or kNoExit when the child ended by a signal.
inline int RunInChild(bool sandboxed, const char* writableFolder, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return kNoExit;
    if (child == 0) {
        if (sandboxed && !Install())
            ::_exit(kNotInstalled);
        if (sandboxed && !Refused(writableFolder))
            ::_exit(kNotReproduced);
        int result = kThrew;
        try {
            result = body();
        } catch (...) {
        }
        // Nothing of the parent's is torn down twice.
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return kNoExit;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kNoExit;
}

} // namespace accessrefusal
