#pragma once

class QPainter;

namespace tools {

// The copper seen through the solder mask: the traces between the parts and their vias.
void drawCopper(QPainter &p);

} // namespace tools
