#pragma once

/*
 * ORVUSB: the USB device library of the TALVO-24 board, as the sample program uses it.
 *
 * Every value argument and every result is 32 bits wide; the other arguments are addresses of the
 * caller's variables. A result of ORVUSB_SUCCESS (0) means the operation was done; any other value is an
 * error and the device was left as it was.
 *
 * Device indexes 0 to 31 address the device present at that index (see GetDevices);
 * ORVUSB_ONLY_DEVICE addresses the only device present when it is a TALVO-24, and fails when there are
 * none or several, or when the one present is another product.
 *
 * Lines 0 to 23: bit n of a 32-bit word is line n; port A is lines 0-7, port B 8-15 (digital I/O, the
 * direction chosen per port), port C 16-23 (eight relays, always outputs).
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ORVUSB_BUILDING_LIBRARY) && defined(__GNUC__)
#define ORVUSB_API __attribute__((visibility("default")))
#else
#define ORVUSB_API
#endif

#define ORVUSB_SUCCESS 0u
/* No device at the index given (or, for ORVUSB_ONLY_DEVICE, not exactly one device present). */
#define ORVUSB_ERROR_NO_DEVICE 1u
/* An argument out of range, or a required address that is null. */
#define ORVUSB_ERROR_INVALID_ARGUMENT 2u

#define ORVUSB_ONLY_DEVICE 0xFFFFFFFDu

/* The product ID a TALVO-24 reports (QueryDeviceInfo). */
#define ORVUSB_PRODUCT_TALVO24 0x8032u

/* Truth values: 0 is false, anything else true (the sample passes 0xFFFFFFFF). */
#define ORVUSB_FALSE 0u
#define ORVUSB_TRUE 0xFFFFFFFFu

/* Bit i set: a device is present at index i. */
ORVUSB_API uint32_t GetDevices(void);

/*
 * The product ID and name of a device. `nameLength` holds the capacity of `name` in characters on entry
 * and the number of characters written on return (the name is cut to the capacity; a terminating zero
 * is added only when there is room and is not counted). With `name` null nothing is written and the
 * full length of the name is returned. `portCount` (ports of 8 lines) and `counterChipCount` (8254
 * counter chips) may be null. Null `productId` or `nameLength` are skipped.
 */
ORVUSB_API uint32_t QueryDeviceInfo(uint32_t deviceIndex, uint32_t *productId, uint32_t *nameLength,
                                    char *name, uint32_t *portCount, uint32_t *counterChipCount);

/*
 * Puts the digital lines into the tristate state (truth value) or takes them out of it, sets port A and
 * port B to output by bits 0 and 1 of `*directionMask` (clear: input), and loads every output latch from
 * `*data`: lines 0-15 drive their level when their port is an output, lines 16-23 switch the relays.
 */
ORVUSB_API uint32_t DIO_Configure(uint32_t deviceIndex, uint32_t tristate, const uint8_t *directionMask,
                                  const uint32_t *data);

/* Fills `*data` with the level of every line (bits 24-31 are 0). */
ORVUSB_API uint32_t DIO_ReadAll(uint32_t deviceIndex, uint32_t *data);

/*
 * Sets the output latch of line 0-15 to the value (it drives the line while its port is an output), or
 * switches relay `line` - 16 for lines 16-23.
 */
ORVUSB_API uint32_t DIO_Write1(uint32_t deviceIndex, uint32_t line, uint32_t value);

/* Sets the mode (0-5) of counter 0-2 of 8254 chip 0-2. */
ORVUSB_API uint32_t CTR_8254Mode(uint32_t deviceIndex, uint32_t chip, uint32_t counter, uint32_t mode);

#ifdef __cplusplus
}
#endif
