// The page shell's side: the loading screen and its progress bar, errors shown to the player, the offline
// copy (service worker), and full screen with the landscape lock on the first tap. The game's runtime calls back through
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
      } else if (name === "quit") {
        // A page cannot close itself: the player leaves from the browser, or plays again from here.
        loader.style.display = "";
        loader.classList.remove("done");
        document.getElementById("bar").style.display = "none";
        show("See you soon!");
        var again = document.createElement("button");
        again.id = "again";
        again.textContent = "PLAY AGAIN";
        again.onclick = function () { location.reload(); };
        loader.appendChild(again);
      }
    },
  };
  window.addEventListener("error", function (e) {
    if (!loader.classList.contains("done")) show("The game could not start: " + e.message, true);
  });

  // The offline copy comes first: the service worker downloads this build's files once into its cache and
  // the game then loads from there, so nothing is fetched twice. Where there is none (an insecure origin,
  // an old browser) or it does not take control soon, the game loads straight from the server.
  function startGame() {
    if (startGame.done) return;
    startGame.done = true;
    var s = document.createElement("script");
    s.src = "quintaro.js";
    s.async = true;
    s.onerror = function () { show("The game could not be downloaded. Please check the connection and reload.", true); };
    document.body.appendChild(s);
  }
  if ("serviceWorker" in navigator && window.isSecureContext) {
    if (navigator.serviceWorker.controller) startGame();
    else {
      show("Installing…");
      navigator.serviceWorker.addEventListener("message", function (e) {
        if (e.data && e.data.quintaro === "install-progress") Module.setStatus("(" + e.data.loaded + "/" + e.data.total + ")");
      });
      navigator.serviceWorker.addEventListener("controllerchange", startGame);
      navigator.serviceWorker.register("sw.js").catch(function (err) {
        console.log("offline copy unavailable: " + err.message);
        startGame();
      });
      setTimeout(startGame, 20000);
    }
  } else {
    startGame();
  }

  // The first tap of a finger asks for full screen where the browser allows it (a tap is what lets a page ask,
  // on its release), so a phone's toolbars give the game their room; full screen or installed, the game may
  // keep itself in landscape. Scripted runs keep the page as it is.
  function firstTap(e) {
    if (e.pointerType === "mouse") return;
    removeEventListener("pointerup", firstTap, true);
    var landscape = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
    };
    var installed = matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches;
    var root = document.documentElement;
    if (!installed && !/[?&]script=/.test(location.search) && !document.fullscreenElement && root.requestFullscreen) {
      root.requestFullscreen({ navigationUI: "hide" }).then(landscape, function () {});
    } else if (installed) {
      landscape();
    }
  }
  addEventListener("pointerup", firstTap, { capture: true, passive: true });
})();
