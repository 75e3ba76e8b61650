/* A 488.2-style client in C: linked against libgpib.so.0 and run on the
   simulator through the sim-gpib/libgpib.so.0 link, it drives the analyzer
   with linux-gpib's multi-device calls only (board 0, Addr4882_t addresses
   made with MakeAddr, lists ended by NOADDR) and exits 0 when every check
   holds. */
#include <stdio.h>
#include <string.h>

typedef unsigned short Addr4882_t;
static const Addr4882_t NOADDR = (Addr4882_t)-1;
static Addr4882_t MakeAddr(unsigned pad, unsigned sad) {
  return (Addr4882_t)((pad & 0xff) | ((sad << 8) & 0xff00));
}

/* linux-gpib's prototypes. */
void SendIFC(int board);
void FindLstn(int board, const Addr4882_t pads[], Addr4882_t results[], int max);
void DevClear(int board, Addr4882_t address);
void EnableRemote(int board, const Addr4882_t list[]);
void Send(int board, Addr4882_t address, const void* data, long count, int eot_mode);
void Receive(int board, Addr4882_t address, void* data, long count, int termination);
void ReadStatusByte(int board, Addr4882_t address, short* result);
void FindRQS(int board, const Addr4882_t list[], short* result);
void AllSpoll(int board, const Addr4882_t list[], short results[]);
void TestSRQ(int board, short* result);
void WaitSRQ(int board, short* result);
void Trigger(int board, Addr4882_t address);
void TriggerList(int board, const Addr4882_t list[]);
void SetRWLS(int board, const Addr4882_t list[]);
void EnableLocal(int board, const Addr4882_t list[]);
void ResetSys(int board, const Addr4882_t list[]);
void PPoll(int board, short* result);
void PassControl(int board, Addr4882_t address);
int ThreadIbsta(void);
int ThreadIberr(void);
long ThreadIbcntl(void);

enum { ERR = 0x8000, END = 0x2000, SRQI = 0x1000, CMPL = 0x0100, CIC = 0x20 };
enum { EDVR = 0, ENOL = 2, ECAP = 11, ETAB = 20 };
enum { NLend = 2, STOPend = 0x100 };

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

int main(void) {
  const Addr4882_t analyzer = MakeAddr(8, 0);
  const Addr4882_t pads[] = {1, 5, 8, 20, NOADDR};
  const Addr4882_t list[] = {analyzer, NOADDR};
  Addr4882_t found[8];
  char buf[128];
  short result = -1;
  short results[1];

  SendIFC(0);
  CHECK(ThreadIbsta() == (CMPL | CIC));
  FindLstn(0, pads, found, 8);
  CHECK(ThreadIbcntl() == 1 && found[0] == analyzer);
  EnableRemote(0, list);
  DevClear(0, analyzer);
  CHECK((ThreadIbsta() & ERR) == 0);

  Send(0, analyzer, "*CLS;*SRE 16;*IDN?", 18, NLend);
  CHECK((ThreadIbsta() & ~SRQI) == (CMPL | CIC) && ThreadIbcntl() == 18);
  TestSRQ(0, &result);
  CHECK(result == 1);
  WaitSRQ(0, &result);
  CHECK(result == 1);
  FindRQS(0, list, &result);
  CHECK((ThreadIbsta() & ERR) == 0 && (result & 0x40) != 0);
  AllSpoll(0, list, results);
  CHECK((ThreadIbsta() & ERR) == 0 && (results[0] & 0x40) == 0);
  memset(buf, 0, sizeof buf);
  Receive(0, analyzer, buf, sizeof buf - 1, STOPend);
  CHECK((ThreadIbsta() & END) != 0 && strncmp(buf, "MASKCHECK,", 10) == 0);
  ReadStatusByte(0, analyzer, &result);
  CHECK((ThreadIbsta() & ERR) == 0 && result == 0);

  Send(0, MakeAddr(9, 0), "*CLS", 4, NLend);
  CHECK((ThreadIbsta() & ERR) != 0 && ThreadIberr() == ENOL);
  FindLstn(16, pads, found, 8);
  CHECK(ThreadIberr() == EDVR || ThreadIberr() == 4);

  Trigger(0, analyzer);
  TriggerList(0, list);
  SetRWLS(0, list);
  CHECK((ThreadIbsta() & ERR) == 0);
  PPoll(0, &result);
  CHECK((ThreadIbsta() & ERR) == 0 && result == 0);
  PassControl(0, analyzer);
  CHECK(ThreadIberr() == ECAP);
  ResetSys(0, list);
  CHECK((ThreadIbsta() & ERR) == 0);
  EnableLocal(0, NULL);
  CHECK((ThreadIbsta() & ERR) == 0);

  printf("%d of %d checks failed\n", failures, checks);
  return failures == 0 ? 0 : 1;
}
