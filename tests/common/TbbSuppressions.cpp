// ThreadSanitizer's suppressions for the programs labelled threads. oneTBB's library is not
// built for ThreadSanitizer, so the library functions it calls (memcmp, operator new) show
// races on its own memory that its uninstrumented synchronisation rules out. Only calls made
// from inside libtbb are left out; see FrameThreads.cpp for the rest of oneTBB's scheduler.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libtbb.so\n"; }
