/* The program the program-start benchmark starts: it tells that it runs by
   writing one byte to its standard error, then ends. */
#include <unistd.h>

int main(void)
{
    return write(2, "x", 1) == 1 ? 0 : 1;
}
