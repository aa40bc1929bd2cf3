/*
 * Holds one installed pointer and falls back to a built-in object while it is null.
 */
#include "app/PrintServices.h"

#include "ui/printer/QtPrintDevice.h"

namespace {

// Returns a reference to the pointer itself, so SetPrintServices can assign through it.
PrintServices*& Installed()
{
    static PrintServices* services = nullptr;
    return services;
}

} // namespace

std::unique_ptr<PrintDevice> PrintServices::MakeNamedPrintDevice(const std::string& name)
{
    return QtPrintDevice::ForQueue(name);
}

PrintServices& GetPrintServices()
{
    static PrintServices builtIn;
    PrintServices* services = Installed();
    return services ? *services : builtIn;
}

PrintServices* SetPrintServices(PrintServices* services)
{
    PrintServices* previous = Installed();
    Installed() = services;
    // The caller can pass this back to restore the earlier services.
    return previous;
}
