#include "foundation/Listener.h"
