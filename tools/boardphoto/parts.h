#pragma once

class QPainter;

namespace tools {

// The parts standing on the board, each at its place in the layout: headers, relays, chips, the crystal,
// the regulator, the capacitors, the USB socket, the LED, the passives and the mounting holes.
void drawParts(QPainter &p);

} // namespace tools
