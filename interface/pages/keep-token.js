(function () {
  var address = new URL(location.href);
  var token = address.searchParams.get("token");
  if (token === null) return;
  try { sessionStorage.setItem("tavrin.token", token); } catch (error) {}
  address.searchParams.delete("token");
  history.replaceState(history.state, "", address.pathname + address.search + address.hash);
})();
