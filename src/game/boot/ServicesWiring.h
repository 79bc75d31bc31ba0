#pragma once
// Joins the services layer to the rest of the start-up: the remote-
// configuration defaults, the screen names the window stack reports, the
// country the language default asks for, and the start of the services chain.

namespace boot {

// GameInit's start step, in place of its remote-configuration step: registers
// the defaults and installs the hooks that lead into the services layer.
void InitServices();
// Queues the services chain (ThirdInit::Init) on the main-thread pipeline, so
// it begins in the first frame's updates, after every start step of the boot
// scene has routed the services hub through the dispatcher.
void QueueServicesStart();

}  // namespace boot
