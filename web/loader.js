// The page shell's side: the loading screen and its progress bar, errors shown to the player, the offline
// copy (service worker) and the landscape lock of an installed app. The game's runtime calls back through
// Module.onQuintaroEvent.
(function () {
  var loader = document.getElementById("loader");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  function show(text, isError) {
    status.textContent = text;
    status.className = isError ? "error" : "";
  }

  window.Module = {
    canvas: canvas,
    // Emscripten reports the data download as "... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) {
        var part = Number(m[1]) / Math.max(1, Number(m[2]));
        fill.style.width = Math.round(part * 100) + "%";
        show("Loading… " + Math.round(part * 100) + "%");
      } else if (text) {
        show(text.replace(/\.\.\./g, "…"));
      }
    },
    onAbort: function (what) { show("The game could not start (" + what + "). Please reload the page.", true); },
    onQuintaroEvent: function (name) {
      if (name === "first-frame") {
        fill.style.width = "100%";
        loader.classList.add("done");
        setTimeout(function () { loader.style.display = "none"; }, 400);
        installOfflineCopy();
      }
    },
  };
  window.addEventListener("error", function (e) {
    if (!loader.classList.contains("done")) show("The game could not start: " + e.message, true);
  });

  // Registered once the game shows, so its own downloads come first; the worker's copies of the same files
  // are then answered from the browser's HTTP cache.
  function installOfflineCopy() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch(function (err) {
      console.log("offline copy unavailable: " + err.message);
    });
  }

  // An installed app runs full screen; it may keep itself in landscape (browsers refuse this in a tab).
  function lockLandscape() {
    var installed = matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    if (installed && screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    removeEventListener("pointerdown", lockLandscape, true);
  }
  addEventListener("pointerdown", lockLandscape, { capture: true, passive: true });
})();
