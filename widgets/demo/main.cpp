// jxc-widgets-demo: the toolkit's gallery on the in-process server.
#include "app/CurrentUser.h"
#include "widgets/Application.h"
#include "widgets/demo/Gallery.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    // The operator the printed table foot names.
    jxc::app::currentUser().uName = QStringLiteral("演示用户");
    try {
        jxc::demo::Gallery gallery;
        gallery.show();
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "jxc-widgets-demo: %s\n", e.what());
        return 1;
    }
}
