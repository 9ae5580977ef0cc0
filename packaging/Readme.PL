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

Instalacja bez okien
  Administrator może zainstalować pakiet na wielu stacjach poleceniem
  "kelmo-install --unattended" z wyborami podanymi jako opcje albo w pliku
  odpowiedzi (kelmo-install --help, man kelmo-install).

Odinstalowanie
  Polecenie "kelmo-install --uninstall" cofa instalację, o ile nic się od niej
  nie zmieniło:
  - usuwa pliki zapisane przez instalację, ale tylko te, które leżą w katalogu
    docelowym (albo w menu programów użytkownika) i mają nadal tę samą treść;
    plik zmieniony przez użytkownika pozostaje,
  - usuwa pliki skopiowane na serwer, jeśli stacja jest zalogowana do serwera,
    plik jest niezmieniony, a użytkownik ma do niego prawa,
  - przywraca poprzednie wartości ustawień instalatora i wybranego serwera,
    jeśli nikt ich od instalacji nie zmienił,
  - przywraca poprzedni kontekst bindery na serwerze NDS, jeśli serwer ma
    nadal kontekst ustawiony przez instalację; w przeciwnym razie zostawia go
    i wypisuje, jaki był przed instalacją,
  - usuwa katalogi utworzone przez instalację, jeśli są puste.
  Nie są cofane: kopia AUTOEXEC.BAK zapisana na serwerze, pliki dodane lub
  zmienione przez użytkownika i własne ustawienia programów. Wszystko, czego
  polecenie nie usunęło, wypisuje z przyczyną ("kept: ...").

Programy
  tavolo    edytor menu powłoki VELDAR
  ortconf   konfiguracja powłoki, terminala zdalnego i użytkowników poczty
  telark    terminal zdalny stacji DOS
  postvak   powiadamianie o nowej poczcie
