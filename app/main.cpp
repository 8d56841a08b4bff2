#include "app/CAppShell.h"

int main(int argc, char* argv[])
{
    return CAppShell::Run(argc, argv, CDocumentKinds{});
}
