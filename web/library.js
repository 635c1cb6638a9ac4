// Browser helpers the SDL2 built for this page calls into; pulled in here so
// the page's runtime carries them.
mergeInto(LibraryManager.library, {
  tw_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tw_keep_sdl_helpers: function() {},
});
