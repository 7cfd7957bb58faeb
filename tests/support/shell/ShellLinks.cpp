// Built, never run: every object of the shell linked with the layers below it and nothing above. A call from the
// shell into the dialogs or output windows, which it may reach only through the window registry and the window
// services, leaves a symbol undefined here, whether or not a test reaches the code that makes it.
int main()
{
    return 0;
}
