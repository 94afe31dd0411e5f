// SPDX-FileCopyrightText: The Kingsgate authors
// SPDX-License-Identifier: MIT

/* Records every call into and return from the game's own functions, with the
 * time, for tools/trace-key-press: linked into a build of the game compiled
 * with -finstrument-functions, and itself not instrumented. The record is
 * written when the process exits, to the file TRACE_CALLS names: the load
 * address of the program, then one line per event ("> offset ns" entering,
 * "< offset ns" returning). */
#define _GNU_SOURCE
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define NO_TRACE __attribute__((no_instrument_function))

enum { kCapacity = 1 << 24 };

struct Event {
  uintptr_t function;
  int64_t ns;
  int entering;
};

static struct Event events[kCapacity];
static size_t count;

static NO_TRACE int64_t Now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static NO_TRACE void Record(void* function, int entering) {
  if (count >= kCapacity) return;
  events[count].function = (uintptr_t)function;
  events[count].ns = Now();
  events[count].entering = entering;
  ++count;
}

NO_TRACE void __cyg_profile_func_enter(void* function, void* caller) {
  (void)caller;
  Record(function, 1);
}

NO_TRACE void __cyg_profile_func_exit(void* function, void* caller) {
  (void)caller;
  Record(function, 0);
}

static NO_TRACE int FirstObject(struct dl_phdr_info* info, size_t size, void* base) {
  (void)size;
  *(uintptr_t*)base = info->dlpi_addr;
  return 1;  /* the program itself comes first */
}

static NO_TRACE void Dump(void) {
  const char* path = getenv("TRACE_CALLS");
  if (path == NULL) return;
  FILE* out = fopen(path, "w");
  if (out == NULL) return;
  uintptr_t base = 0;
  dl_iterate_phdr(FirstObject, &base);
  fprintf(out, "base %lx\n", (unsigned long)base);
  for (size_t i = 0; i < count; ++i) {
    fprintf(out, "%c %lx %lld\n", events[i].entering ? '>' : '<',
            (unsigned long)(events[i].function - base), (long long)events[i].ns);
  }
  fclose(out);
}

__attribute__((constructor, no_instrument_function)) static void Start(void) { atexit(Dump); }
