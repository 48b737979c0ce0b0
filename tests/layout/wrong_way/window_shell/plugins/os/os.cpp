// A toolkit header outside gtk/.
#include <gtk/gtk.h>
