// A virtual clock under vexor-advert (LD_PRELOAD), so that a terminal session's bytes are the same
// on every run and can be compared byte for byte: the monotonic clock advances only while the
// program waits (poll, nanosleep), so no picture is ever late and dropped; the wall clock is noon
// on a fixed day plus that; input bytes arrive on stdin at fixed virtual times
// (VCLOCK_INPUT="milliseconds:hexbytes,..."); and every write to the terminal is taken whole, as
// by a reader that always keeps up. For scripts/terminalBytes.sh and the README's screenshots
// (scripts/screenshot.sh), which also set:
//   VCLOCK_STOP=MILLISECONDS  the clock stops there: the wait that would pass it lasts until a
//                             signal comes (the picture shown last stays up, for a screenshot),
//                             then the clock goes on; VCLOCK_STOPPED=FILE is made when it stops
//   VCLOCK_REAL=1             waits take their real time too, so that a real terminal's answers
//                             come in them; a wait that input ends early moves the clock by nothing
//   VCLOCK_STILL_WALL=1       the wall clock stands at noon, so that the show's random start,
//                             taken from the time of day, does not depend on how long start-up
//                             waited
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long vt = 1000000000LL;              // ns
static const long long wallBase = 1767268800LL;  // 2026-01-01 12:00:00 UTC
struct Input {
  long long at;
  unsigned char bytes[16];
  int count;
  int done;
};
static struct Input inputs[16];
static int inputCount = -1;

static int settingsRead = 0;
static long long stopAt = -1;  // ns of vt, or -1
static int thawed = 0;
static int realWaits = 0;
static int stillWall = 0;

static void readSettings(void) {
  if (settingsRead) return;
  settingsRead = 1;
  const char* stop = getenv("VCLOCK_STOP");
  if (stop) stopAt = vt + atoll(stop) * 1000000LL;
  const char* real = getenv("VCLOCK_REAL");
  realWaits = real && strcmp(real, "1") == 0;
  const char* still = getenv("VCLOCK_STILL_WALL");
  stillWall = still && strcmp(still, "1") == 0;
}

// A wait that would take the clock past VCLOCK_STOP holds the caller until a signal comes; from
// then on the clock runs on, so that the program can end as the signal asks.
static void holdAtStop(long long to) {
  readSettings();
  if (stopAt < 0 || thawed || to < stopAt) return;
  static int (*realNanosleep)(const struct timespec*, struct timespec*);
  if (!realNanosleep) realNanosleep = dlsym(RTLD_NEXT, "nanosleep");
  const char* stopped = getenv("VCLOCK_STOPPED");
  FILE* mark = stopped ? fopen(stopped, "w") : NULL;
  if (mark) fclose(mark);
  const struct timespec second = {1, 0};
  while (realNanosleep(&second, NULL) == 0) {
  }
  thawed = 1;
}

static void loadInputs(void) {
  if (inputCount >= 0) return;
  inputCount = 0;
  const char* given = getenv("VCLOCK_INPUT");
  if (!given) return;
  char* copy = strdup(given);
  for (char* item = strtok(copy, ","); item && inputCount < 16; item = strtok(NULL, ",")) {
    struct Input* in = &inputs[inputCount++];
    char* colon = strchr(item, ':');
    in->at = vt + atoll(item) * 1000000LL;
    in->count = 0;
    in->done = 0;
    for (char* h = colon + 1; h[0] && h[1] && in->count < 16; h += 2) {
      char pair[3] = {h[0], h[1], 0};
      in->bytes[in->count++] = (unsigned char)strtol(pair, NULL, 16);
    }
  }
}

static struct Input* pendingInput(void) {
  loadInputs();
  for (int i = 0; i < inputCount; ++i)
    if (!inputs[i].done && inputs[i].at <= vt) return &inputs[i];
  return NULL;
}

int clock_gettime(clockid_t clock, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*);
  if (!real) real = dlsym(RTLD_NEXT, "clock_gettime");
  if (clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_RAW || clock == CLOCK_BOOTTIME ||
      clock == CLOCK_MONOTONIC_COARSE) {
    ts->tv_sec = vt / 1000000000LL;
    ts->tv_nsec = vt % 1000000000LL;
    return 0;
  }
  if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) {
    readSettings();
    ts->tv_sec = wallBase + (stillWall ? 0 : vt / 1000000000LL);
    ts->tv_nsec = stillWall ? 0 : vt % 1000000000LL;
    return 0;
  }
  return real(clock, ts);
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  static int (*real)(struct pollfd*, nfds_t, int);
  if (!real) real = dlsym(RTLD_NEXT, "poll");
  int ready = real(fds, count, 0);
  if (ready != 0) return ready;
  if (timeout < 0) return real(fds, count, timeout);
  if (!pendingInput()) {
    holdAtStop(vt + (long long)timeout * 1000000LL);
    if (realWaits) {
      ready = real(fds, count, timeout);
      if (ready != 0) return ready;
    }
    vt += (long long)timeout * 1000000LL;
  }
  if (pendingInput()) {
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].fd == 0 && (fds[i].events & POLLIN)) {
        fds[i].revents = POLLIN;
        return 1;
      }
    }
  }
  return 0;
}

ssize_t read(int fd, void* buffer, size_t size) {
  static ssize_t (*real)(int, void*, size_t);
  if (!real) real = dlsym(RTLD_NEXT, "read");
  struct Input* in = fd == 0 ? pendingInput() : NULL;
  if (in && size >= (size_t)in->count) {
    memcpy(buffer, in->bytes, (size_t)in->count);
    in->done = 1;
    return in->count;
  }
  return real(fd, buffer, size);
}

// Sleeps for real only with VCLOCK_REAL.
static void sleepFor(long long nanoseconds) {
  static int (*real)(const struct timespec*, struct timespec*);
  if (!real) real = dlsym(RTLD_NEXT, "nanosleep");
  readSettings();
  if (!realWaits || nanoseconds <= 0) return;
  struct timespec wait = {(time_t)(nanoseconds / 1000000000LL), (long)(nanoseconds % 1000000000LL)};
  while (real(&wait, &wait) != 0 && errno == EINTR) {
  }
}

int nanosleep(const struct timespec* request, struct timespec* left) {
  const long long want = request->tv_sec * 1000000000LL + request->tv_nsec;
  holdAtStop(vt + want);
  sleepFor(want);
  vt += want;
  if (left) left->tv_sec = left->tv_nsec = 0;
  return 0;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* left) {
  (void)clock;
  long long want = request->tv_sec * 1000000000LL + request->tv_nsec;
  if (flags & TIMER_ABSTIME) {
    if (clock == CLOCK_REALTIME) want -= wallBase * 1000000000LL;
    if (want > vt) {
      holdAtStop(want);
      sleepFor(want - vt);
      vt = want;
    }
  } else {
    holdAtStop(vt + want);
    sleepFor(want);
    vt += want;
  }
  if (left) left->tv_sec = left->tv_nsec = 0;
  return 0;
}

// Every write to the terminal taken whole, as a reader that always keeps up would take it: the
// program then never finds its output backed up, which would depend on the reader's timing.
ssize_t write(int fd, const void* buffer, size_t size) {
  static ssize_t (*real)(int, const void*, size_t);
  static int (*realPoll)(struct pollfd*, nfds_t, int);
  if (!real) real = dlsym(RTLD_NEXT, "write");
  if (!realPoll) realPoll = dlsym(RTLD_NEXT, "poll");
  if (!isatty(fd)) return real(fd, buffer, size);
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = real(fd, (const char*)buffer + done, size - done);
    if (wrote > 0) {
      done += (size_t)wrote;
      continue;
    }
    struct pollfd wait = {fd, POLLOUT, 0};
    realPoll(&wait, 1, -1);
  }
  return (ssize_t)size;
}
