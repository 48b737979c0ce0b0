// Spaced and wrapped by hand.
int   answer( ) {
    return 42 ;
}
