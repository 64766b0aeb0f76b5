// jvsysex.h — the instrument's SysEx protocol: data request, data set, checksum,
// 7-bit address arithmetic and the check of a received data set.
#pragma once

#include "jv/jvmem.h"
#include "platform/mmsystem.h"

#define SYSEX_START 0xF0
#define SYSEX_END 0xF7
#define ROLAND_ID 0x41
#define JV_MODEL_ID 0x46
#define CMD_RQ1 0x11
#define CMD_DT1 0x12

// A data set's frame: F0 41 dev 46 12 and the address (highest digit first)
// before the data, the checksum and F7 after it.
#define SYSEX_DATA_OFFSET 9
#define SYSEX_FRAME_BYTES 11

// Check flags of verify()
#define VF_STATUS 0x02
#define VF_MAKER 0x04
#define VF_DEVICE 0x08
#define VF_MODEL 0x10
#define VF_COMMAND 0x20
#define VF_CHECKSUM 0x40
#define VF_END 0x80

// Messages that could not be handed to the MIDI output since start; each one
// has been reported. Lets a caller tell whether a whole send got out.
extern unsigned long Send_failures;

void jvaddr_add(jvaddr* result, const jvaddr* base, short offset);
void jv_request(const dlg_bearings* block);
void jv_send(const jvaddr* addr, const unsigned char* data, short count);
// The same sends for callers that must know whether the message got to the
// MIDI output: 0 when it did, else the error code (E_NOHDR, E_PREPARE,
// E_LONGMSG), already reported in its box.
int jv_request_checked(const dlg_bearings* block);
int jv_send_checked(const jvaddr* addr, const unsigned char* data, short count);
// Long messages handed to the output since start; less Outputs_done, those the
// driver still holds.
extern unsigned long Long_messages_handed;
// A request to the unit with this device ID, whatever the configured one is.
int jv_request_to(int device_id, const dlg_bearings* block);
// Tells of messages the driver took but could not put on the wire (the port
// went away): n of them, the first beginning with head, failing with err. One
// box at a time, as a stream of them would otherwise pile boxes up.
void report_unsent(const unsigned char* head, MMRESULT err, int n);

// A watch follows the messages sent while it is current until the driver is
// done with each (WM_USER+4), so a caller can learn whether they reached the
// wire and not only the output. send_watch_begin makes a new one current (0
// when none is free: nothing is then followed); send_watch_end makes the one
// before current again, waits with the message loop running (at most
// SEND_WATCH_MS) for the driver to finish with what was followed, and frees
// the watch: TRUE unless one of them is known not to have gone out.
#define SEND_WATCH_MS 1000
unsigned send_watch_begin();
bool send_watch_end(unsigned watch);
// free_sent_headers' hook: a header's user value names its watch.
void send_watch_done(DWORD_PTR user, bool failed);
unsigned short verify(const unsigned char* msg, unsigned short size);
unsigned char calc_cksum(const unsigned char* p, int n);
// Lays out one message for the configured device into out (room for body_len +
// SYSEX_FRAME_BYTES bytes): F0 41 dev 46 cmd, addr highest digit first, the
// body, the checksum over address and body, F7. Returns its length.
int frame_message(unsigned char* out, unsigned char cmd, const jvaddr* addr,
                  const unsigned char* body, int body_len);
// The same for the unit with this device ID.
int frame_message_to(int device_id, unsigned char* out, unsigned char cmd, const jvaddr* addr,
                     const unsigned char* body, int body_len);
void copy(const unsigned char* src, unsigned char* dst, int n);
