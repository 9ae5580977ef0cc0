KELMO ORTANA - INFORMACJE O INSTALACJI

Instalator kopiuje programy pakietu na tę stację, a pliki dla stacji DOS na
wybrany serwer NetWare.

Wymagania
  - stacja przyłączona i zalogowana do serwera NetWare, na którym będzie
    instalowany pakiet (do zmiany kontekstu bindery potrzebne są uprawnienia
    administratora serwera),
  - około 20 MB wolnego miejsca w katalogu docelowym.

Przebieg instalacji
  1. Wskaż serwer NetWare. Ścieżki serwera w instalacji zostaną zmienione
     na ścieżki tego serwera.
  2. Na serwerze NDS zaznacz kontenery, które mają być widoczne jako bindery.
     Nowy kontekst zostanie zapisany na serwerze dopiero po skopiowaniu
     wszystkich plików; przerwanie instalacji niczego na serwerze nie zmienia.
  3. Wybierz rodzaj instalacji i katalog docelowy, składniki oraz nazwę
     folderu w menu programów.

Jeśli instalacja się nie powiedzie, wszystkie skopiowane pliki i zapisane
ustawienia zostaną wycofane, a instalator pokaże przyczynę błędu.

Odinstalowanie
  Polecenie "kelmo-install --uninstall" usuwa dokładnie te pliki, katalogi,
  skróty i ustawienia, które zapisała instalacja. Ustawienia zmienione przez
  użytkownika pozostają.

Programy
  tavolo    edytor menu powłoki VELDAR
  ortconf   konfiguracja powłoki, terminala zdalnego i użytkowników poczty
  telark    terminal zdalny stacji DOS
  postvak   powiadamianie o nowej poczcie
