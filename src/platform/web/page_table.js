// The page's side of page_table.h: the table itself is spoken to by page/world_table.js, which
// provides Module.quintarTable before the game starts.
mergeInto(LibraryManager.library, {
  quintar_page_table_seed: function (seed) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.quintarTable.seed().then(function (dealt) {
        if (dealt === null) {
          wakeUp(0);
          return;
        }
        HEAPU32[seed >> 2] = dealt;
        wakeUp(1);
      });
    });
  },

  quintar_page_table_named: function (game, name) {
    Module.quintarTable.named(game, UTF8ToString(name));
  },
});
