/*
 * Lists the devices the ORVUSB library reports and prints the 24 lines of the TALVO-24 it opens.
 * Build and run:
 *   cc -o listlines listlines.c $(pkg-config --cflags --libs orvusb) && ./listlines
 *
 * It uses the six calls of ORVUSB alone: GetDevices and QueryDeviceInfo to list, DIO_ReadAll to read.
 * Like the sample program it tries the reserved index first (it answers when the only device present is
 * a TALVO-24), else it takes the TALVO-24 it found; with several it asks for an index.
 */
#include <orvusb.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    const uint32_t present = GetDevices();
    uint32_t chosen = ORVUSB_ONLY_DEVICE;
    int talvos = 0;
    for (uint32_t index = 0; index < 32; ++index) {
        if (!(present >> index & 1u))
            continue;
        char name[256];
        uint32_t productId = 0;
        uint32_t length = sizeof name - 1;
        if (QueryDeviceInfo(index, &productId, &length, name, NULL, NULL) != ORVUSB_SUCCESS)
            continue;
        name[length] = '\0';
        printf("device %u: product 0x%04x, %s\n", index, productId, name);
        if (productId == ORVUSB_PRODUCT_TALVO24) {
            ++talvos;
            chosen = index;
        }
    }
    if (argc > 1)
        chosen = (uint32_t)strtoul(argv[1], NULL, 10);

    uint32_t levels = 0;
    uint32_t result = DIO_ReadAll(ORVUSB_ONLY_DEVICE, &levels);
    if (result != ORVUSB_SUCCESS && argc < 2 && talvos > 1) {
        fprintf(stderr, "listlines: %d TALVO-24 boards are present: name the index to read\n", talvos);
        return 2;
    }
    if (result != ORVUSB_SUCCESS || argc > 1)
        result = DIO_ReadAll(chosen, &levels);
    if (result != ORVUSB_SUCCESS) {
        fprintf(stderr, "listlines: DIO_ReadAll failed (error %u): no TALVO-24 to read\n", result);
        return 1;
    }
    /* Bit n is line n: port A is lines 0-7, port B 8-15, the relays of port C 16-23. */
    for (int port = 0; port < 3; ++port) {
        printf("%c:", 'A' + port);
        for (int bit = 0; bit < 8; ++bit)
            printf(" %c%d=%u", 'A' + port, bit, levels >> (8 * port + bit) & 1u);
        printf("\n");
    }
    return 0;
}
