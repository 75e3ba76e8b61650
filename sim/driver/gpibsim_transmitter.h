/* The simulated transmitter as plain C data: what signal the simulated
 * analyzer's input sees (its kind, channel width, frequency, power and
 * whether it keeps to its mask). Only libgpib-sim.so exports
 * gpibsim_transmitter_configure; look it up with dlsym and treat its absence
 * as "not the simulator".
 *
 * Versioned: the caller sets `version` to the layout it was built with; the
 * library reads that layout, or the older one it knows, writes that number
 * back into `version` and fills the fields marked "out". Later layouts only
 * append fields.
 *
 * What the call sets stays until the next call or until the library is
 * unloaded, and applies from the next sweep on. A GPIBSIM_DUT* environment
 * variable that is set wins over the field it names. */
#ifndef GPIBSIM_TRANSMITTER_H
#define GPIBSIM_TRANSMITTER_H

#ifdef __cplusplus
extern "C" {
#endif

#define GPIBSIM_TRANSMITTER_VERSION 1
#define GPIBSIM_TRANSMITTER_SYMBOL "gpibsim_transmitter_configure"

/* profile */
enum {
  GPIBSIM_TX_DEFAULT = 0, /* as the environment says, else compliant */
  GPIBSIM_TX_COMPLIANT,   /* amplifier well backed off: clear of the mask */
  GPIBSIM_TX_FAILING,     /* amplifier near compression: shoulders over the mask */
  GPIBSIM_TX_OFF          /* no signal */
};

/* signal */
enum {
  GPIBSIM_SIGNAL_DEFAULT = 0, /* OFDM (802.11a/g) above 4 GHz, DSSS below */
  GPIBSIM_SIGNAL_DSSS,        /* 802.11b, 11 Mchip/s; bandwidth 20 or 22 MHz */
  GPIBSIM_SIGNAL_OFDM,        /* 802.11a/g: 52 tones at 312.5 kHz; 20 MHz */
  GPIBSIM_SIGNAL_HT,          /* 802.11n/ac HT/VHT, 312.5 kHz; 20, 40, 80, 160 MHz */
  GPIBSIM_SIGNAL_HE           /* 802.11ax/be HE/EHT, 78.125 kHz; 20 ... 320 MHz */
};

struct gpibsim_transmitter {
  unsigned version;    /* in: the caller's layout; out: the layout read */
  int profile;         /* GPIBSIM_TX_* */
  int signal;          /* GPIBSIM_SIGNAL_* */
  double center_hz;    /* 0: the default (GPIBSIM_DUT_MHZ, else the first
                          centre frequency the analyzer is set to) */
  double bandwidth_hz; /* channel width; 0: 20 MHz */
  double power_dbm;    /* total power; NaN: +15 dBm OFDM, +17 dBm DSSS */
  double occupied_hz;  /* out: the width the used subcarriers occupy */
};

/* 0 when taken; -1 for a null pointer or a version below 1; -2 for a value
 * out of range (an unknown profile or signal, a channel width the signal
 * does not have, a frequency above 26.5 GHz or below 0, a power outside
 * -100 ... +40 dBm): then nothing changes. */
int gpibsim_transmitter_configure(struct gpibsim_transmitter* transmitter);

#ifdef __cplusplus
}
#endif

#endif /* GPIBSIM_TRANSMITTER_H */
