#include "context/app/app.hpp"
