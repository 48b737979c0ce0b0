// Reaches up into the application: the shell must not know it.
#include "context/app/app.hpp"
