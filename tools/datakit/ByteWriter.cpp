// Keeps the data kit a library even before its first writer lands.
#include "tools/datakit/ByteWriter.h"
