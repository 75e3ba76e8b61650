/* A small linux-gpib client in C, as other GPIB programs use the library:
   linked against libgpib.so.0 (run on the simulator through the
   sim-gpib/libgpib.so.0 link), or, built with GPIB_CLIENT_DLOPEN and run
   with "--dlopen LIBRARY", loading the calls with dlvsym under linux-gpib's
   version node. It drives the simulated
   analyzer through the calls beyond maskcheck's four and exits 0 when every
   check holds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#ifndef GPIB_CLIENT_DLOPEN
/* The calls, linux-gpib's prototypes. */
int ibask(int ud, int option, int* result);
int ibclr(int ud);
int ibconfig(int ud, int option, int value);
int ibdev(int board, int pad, int sad, int tmo, int eot, int eos);
int ibeot(int ud, int v);
int ibfind(const char* name);
int iblines(int ud, short* lines);
int ibln(int ud, int pad, int sad, short* listen);
int ibloc(int ud);
int ibonl(int ud, int v);
int ibrd(int ud, void* data, long count);
int ibrsp(int ud, char* spr);
int ibtmo(int ud, int v);
int ibwait(int ud, int mask);
int ibwrt(int ud, const void* data, long count);
void ibvers(char** version);
const char* gpib_error_string(int error);
int ThreadIbsta(void);
int ThreadIberr(void);
long ThreadIbcntl(void);
extern int ibsta;
#endif

struct Api {
  int (*ibask)(int, int, int*);
  int (*ibclr)(int);
  int (*ibconfig)(int, int, int);
  int (*ibdev)(int, int, int, int, int, int);
  int (*ibeot)(int, int);
  int (*ibfind)(const char*);
  int (*iblines)(int, short*);
  int (*ibln)(int, int, int, short*);
  int (*ibloc)(int);
  int (*ibonl)(int, int);
  int (*ibrd)(int, void*, long);
  int (*ibrsp)(int, char*);
  int (*ibtmo)(int, int);
  int (*ibwait)(int, int);
  int (*ibwrt)(int, const void*, long);
  void (*ibvers)(char**);
  const char* (*gpib_error_string)(int);
  int (*thread_ibsta)(void);
  int (*thread_iberr)(void);
  long (*thread_ibcntl)(void);
  int* ibsta;
};

enum { ERR = 0x8000, TIMO = 0x4000, END = 0x2000, CMPL = 0x0100, EARG = 4 };
enum { IbaSC = 0xa, IbcEOSrd = 0xc, IbcEOSchar = 0xf };

static int failures = 0;
static int checks = 0;

#define CHECK(cond)                                              \
  do {                                                           \
    ++checks;                                                    \
    if (!(cond)) {                                               \
      ++failures;                                                \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
    }                                                            \
  } while (0)

static int Write(const struct Api* a, int ud, const char* text) {
  return a->ibwrt(ud, text, (long)strlen(text));
}

/* Reads into buf (NUL-terminated); returns ibsta. */
static int Read(const struct Api* a, int ud, char* buf, long size) {
  const int sta = a->ibrd(ud, buf, size - 1);
  const long n = a->thread_ibcntl();
  buf[n >= 0 && n < size ? n : 0] = '\0';
  return sta;
}

static void Run(const struct Api* a) {
  char buf[128];
  int v = -1;
  short s = -1;
  char stb = -1;
  char* version = NULL;

  /* The board: found by name, answers as system controller. */
  CHECK(a->ibfind("gpib0") == 0);
  CHECK(a->ibask(0, IbaSC, &v) == (CMPL | 0x20) && v == 1);
  CHECK(a->ibln(0, 8, 0, &s) == (CMPL | 0x20) && s == 1);
  CHECK((a->ibln(0, 9, -1, &s) & ERR) == 0 && s == 0);
  CHECK((a->iblines(0, &s) & ERR) == 0 && (s & 0xFF) == 0xFF);

  /* The analyzer. */
  const int ud = a->ibdev(0, 8, 0, 11, 1, 0);
  CHECK(ud >= 16);
  CHECK(a->ibask(ud, IbaSC, &v) & ERR);
  CHECK(a->thread_iberr() == EARG);
  CHECK(strcmp(a->gpib_error_string(a->thread_iberr()), "EARG 4: Invalid argument") == 0);
  CHECK(*a->ibsta == a->thread_ibsta());

  CHECK(Write(a, ud, "*CLS") == (CMPL | END));
  CHECK(Write(a, ud, "*IDN?") == (CMPL | END));
  CHECK(Read(a, ud, buf, sizeof buf) == (CMPL | END));
  CHECK(strncmp(buf, "MASKCHECK,", 10) == 0);

  /* A message over two writes, EOI on the second only. */
  a->ibeot(ud, 0);
  CHECK(Write(a, ud, "*ES") == CMPL);
  a->ibeot(ud, 1);
  Write(a, ud, "E?");
  Read(a, ud, buf, sizeof buf);
  CHECK(strcmp(buf, "60\n") == 0);

  /* A read that stops at the end-of-string byte, then a device clear. */
  a->ibconfig(ud, IbcEOSchar, ',');
  a->ibconfig(ud, IbcEOSrd, 1);
  Write(a, ud, "*IDN?");
  CHECK(Read(a, ud, buf, sizeof buf) == (CMPL | END));
  CHECK(strcmp(buf, "MASKCHECK,") == 0);
  CHECK(a->ibclr(ud) == CMPL);
  a->ibconfig(ud, IbcEOSrd, 0);

  /* Serial poll and wait. */
  CHECK(a->ibrsp(ud, &stb) == CMPL && stb == 0);
  CHECK((a->ibwait(ud, 0) & ~END) == CMPL);
  CHECK(a->ibtmo(ud, 18) & ERR);
  CHECK(a->ibtmo(ud, 10) == CMPL);
  CHECK(a->ibloc(ud) == CMPL);

  /* A descriptor never opened: ERR alone. */
  CHECK(Write(a, 40, "*CLS") == ERR && a->thread_iberr() == EARG);
  CHECK(*a->ibsta == ERR);

  a->ibvers(&version);
  CHECK(version != NULL && version[0] != '\0');
  CHECK(a->ibonl(ud, 0) == CMPL);
  CHECK(a->ibonl(0, 0) == CMPL);
}

#ifdef GPIB_CLIENT_DLOPEN
static int Load(struct Api* a, const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 0;
  }
  int missing = 0;
#define LOAD(field, name)                                            \
  do {                                                               \
    void* p = dlvsym(lib, name, "GPIB_DUMMY_VERSION");               \
    if (p == NULL) {                                                 \
      fprintf(stderr, "%s: no %s@GPIB_DUMMY_VERSION\n", path, name); \
      ++missing;                                                     \
    }                                                                \
    memcpy(&a->field, &p, sizeof p);                                 \
  } while (0)
  LOAD(ibask, "ibask");
  LOAD(ibclr, "ibclr");
  LOAD(ibconfig, "ibconfig");
  LOAD(ibdev, "ibdev");
  LOAD(ibeot, "ibeot");
  LOAD(ibfind, "ibfind");
  LOAD(iblines, "iblines");
  LOAD(ibln, "ibln");
  LOAD(ibloc, "ibloc");
  LOAD(ibonl, "ibonl");
  LOAD(ibrd, "ibrd");
  LOAD(ibrsp, "ibrsp");
  LOAD(ibtmo, "ibtmo");
  LOAD(ibwait, "ibwait");
  LOAD(ibwrt, "ibwrt");
  LOAD(ibvers, "ibvers");
  LOAD(gpib_error_string, "gpib_error_string");
  LOAD(thread_ibsta, "ThreadIbsta");
  LOAD(thread_iberr, "ThreadIberr");
  LOAD(thread_ibcntl, "ThreadIbcntl");
  LOAD(ibsta, "ibsta");
  return missing == 0;
}
#endif

int main(int argc, char** argv) {
#ifdef GPIB_CLIENT_DLOPEN
  struct Api api;
  memset(&api, 0, sizeof api);
  if (argc != 3 || strcmp(argv[1], "--dlopen") != 0) {
    fprintf(stderr, "usage: %s --dlopen LIBRARY\n", argv[0]);
    return 2;
  }
  if (!Load(&api, argv[2])) return 2;
#else
  struct Api api = {ibask,
                    ibclr,
                    ibconfig,
                    ibdev,
                    ibeot,
                    ibfind,
                    iblines,
                    ibln,
                    ibloc,
                    ibonl,
                    ibrd,
                    ibrsp,
                    ibtmo,
                    ibwait,
                    ibwrt,
                    ibvers,
                    gpib_error_string,
                    ThreadIbsta,
                    ThreadIberr,
                    ThreadIbcntl,
                    &ibsta};
  (void)argv;
  if (argc != 1) return 2;
#endif
  Run(&api);
  printf("%d of %d checks failed\n", failures, checks);
  return failures == 0 ? 0 : 1;
}
