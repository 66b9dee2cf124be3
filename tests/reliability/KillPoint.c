/*
 * Counts the calls by which a process changes files and can kill it just before a chosen one. Each
 * wrapper goes through point(), directly or by way of writePoint() or openPoint(), and then
 * forwards its arguments. A run armed with 0 gives the number of operations, and later runs can be
 * killed at each number from 1 up to it. _GNU_SOURCE has to be defined before the first include,
 * because RTLD_NEXT and off64_t depend on it.
 */
#define _GNU_SOURCE
#include "KillPoint.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// These definitions live in the executable, so they take the place of the C library's for
// every library the program loads, Qt included; each forwards to the next definition.

static int armed;
static int counted;
static int killAt;

void bm_killpoint_arm(int at) {
    counted = 0;
    killAt = at;
    armed = 1;
}

int bm_killpoint_disarm(void) {
    armed = 0;
    return counted;
}

static void point(void) {
    if (!armed)
        return;
    // Counting comes before the comparison, so numbers start at 1: with killAt 3 two operations go
    // through and the process dies before the third.
    ++counted;
    if (killAt > 0 && counted == killAt)
        raise(SIGKILL);
}

// Writes to pipes, sockets and event descriptors are the event loop's, not the store's.
static void writePoint(int fd) {
    // When fstat fails, as on a closed descriptor, nothing is counted and the real write reports
    // the error itself.
    struct stat st;
    if (armed && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        point();
}

// RTLD_NEXT searches only the objects loaded after this one; a plain lookup of the name could find
// the wrapper again and recurse without end.
#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t n) {
    writePoint(fd);
    return NEXT(write)(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    writePoint(fd);
    return NEXT(writev)(fd, iov, count);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    writePoint(fd);
    return NEXT(pwrite)(fd, buf, n, offset);
}

// Code built for large files calls the 64-bit names, so these need wrappers of their own to be
// counted.
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
    writePoint(fd);
    return NEXT(pwrite64)(fd, buf, n, offset);
}

int ftruncate(int fd, off_t length) {
    point();
    return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    point();
    return NEXT(ftruncate64)(fd, length);
}

int fsync(int fd) {
    point();
    return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
    point();
    return NEXT(fdatasync)(fd);
}

int rename(const char* from, const char* to) {
    point();
    return NEXT(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    point();
    return NEXT(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    point();
    return NEXT(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    point();
    return NEXT(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    point();
    return NEXT(linkat)(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    point();
    return NEXT(unlink)(path);
}

int unlinkat(int dir, const char* path, int flags) {
    point();
    return NEXT(unlinkat)(dir, path, flags);
}

int chmod(const char* path, mode_t mode) {
    point();
    return NEXT(chmod)(path, mode);
}

int fchmod(int fd, mode_t mode) {
    point();
    return NEXT(fchmod)(fd, mode);
}

// Opening counts only when it may create a file.
static mode_t modeArgument(int flags, va_list args) {
    // The caller passes a mode only with these flags; reading an argument that was not passed is
    // undefined.
    return (flags & (O_CREAT | __O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

static void openPoint(int flags) {
    // O_TMPFILE also contains the O_DIRECTORY bit, so testing against it would count plain
    // openings of folders; __O_TMPFILE is the distinguishing bit alone.
    if (flags & (O_CREAT | __O_TMPFILE))
        point();
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    openPoint(flags);
    return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    openPoint(flags);
    return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    openPoint(flags);
    return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeArgument(flags, args);
    va_end(args);
    openPoint(flags);
    return NEXT(openat64)(dir, path, flags, mode);
}
