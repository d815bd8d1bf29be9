// The application library; its shell is being written.
namespace tarnwell::app {
int placeholder() { return 0; }
} // namespace tarnwell::app
