// jxc-widgets-demo: the toolkit's gallery on fixture data.
#include "widgets/Application.h"
#include "widgets/demo/Gallery.h"

int main(int argc, char **argv)
{
    jxc::Application app(argc, argv);
    jxc::installChineseTranslations(&app);
    jxc::demo::Gallery gallery;
    gallery.show();
    return app.exec();
}
