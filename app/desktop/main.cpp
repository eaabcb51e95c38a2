// The desktop executable: a window (or a headless run), the command line, the main loop.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "app/desktop/SaveCommand.h"
#include "game/Game.h"

namespace {

// --help: the usage and the scenes that --scene can start in.
void PrintHelp(const app::Options& options) {
    std::cout << app::Usage();
    const std::string assets = options.assets.empty() ? app::App::BuiltInAssetFolder() : options.assets;
    const std::vector<std::string> scenes = app::App::SceneNames(assets);
    if (scenes.empty()) {
        std::cout << "\nno scenes found in " << assets << "/scenes\n";
        return;
    }
    std::cout << "\nscenes (in " << assets << "/scenes; the game starts in " << game::FirstScene() << "):\n";
    for (const std::string& name : scenes)
        std::cout << "  " << name << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseOptions(argc - 1, argv + 1);
    if (!parsed.error.empty()) {
        std::cerr << "runedash: " << parsed.error << "\n" << app::Usage();
        return 2;
    }
    if (parsed.options.help) {
        PrintHelp(parsed.options);
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "runedash " << RUNEDASH_VERSION << "\n";
        return 0;
    }
    if (parsed.options.saveCommand != app::Options::SaveCommand::None) {
        try {
            const std::string folder =
                parsed.options.saveDir.empty() ? app::App::PlayerSaveFolder() : parsed.options.saveDir;
            return app::RunSaveCommand(parsed.options, folder, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "runedash: " << e.what() << std::endl;
            return 1;
        }
    }
    try {
        app::App game(parsed.options);
        game.Start();
        while (!game.done())
            game.Tick();
        game.Finish();
        std::cout << game.Summary() << std::endl;
        if (const std::string failure = game.failure(); !failure.empty()) {
            std::cerr << "runedash: bot: " << failure << std::endl;
            return 1;
        }
    } catch (const std::exception& e) {
        // One line. Bad data names the file and the place in it; a missing display says what to do.
        std::cerr << "runedash: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
