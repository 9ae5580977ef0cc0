UMOWA LICENCYJNA PAKIETU KELMO ORTANA

Przed zainstalowaniem programów przeczytaj uważnie poniższe warunki. Instalując
pakiet, akceptujesz je. Jeśli się z nimi nie zgadzasz, przerwij instalację
przyciskiem "Cancel".

1. Przedmiot umowy
   Pakiet obejmuje programy tavolo (edytor menu), ortconf (konfiguracja),
   telark (terminal zdalny), postvak (powiadamianie o poczcie), instalator,
   bibliotekę netpick, narzędzia wiersza poleceń oraz przykładowe pliki menu.

2. Zakres licencji
   Licencjobiorca może zainstalować pakiet na dowolnej liczbie stacji roboczych
   i serwerów własnej sieci oraz sporządzać kopie zapasowe. Nie wolno
   odsprzedawać pakietu ani udostępniać go osobom trzecim jako własnego
   produktu.

3. Zmiany w sieci
   Instalator kopiuje pliki na wskazany serwer NetWare i na serwerze NDS może
   zmienić parametr "Bindery Context" oraz odpowiedni wiersz pliku
   SYS:SYSTEM\AUTOEXEC.NCF (poprzednia treść pliku zostaje zachowana jako
   AUTOEXEC.BAK). Wykonuj te czynności wyłącznie za zgodą administratora sieci.

4. Gwarancja
   Pakiet dostarczany jest w takim stanie, w jakim jest. Autorzy dołożyli
   starań, aby działał poprawnie, lecz nie odpowiadają za szkody wynikłe
   z jego użycia, w tym za utratę danych na stacjach i serwerach.

5. Postanowienia końcowe
   Umowa obowiązuje od chwili instalacji do chwili usunięcia pakietu ze
   wszystkich stacji i serwerów. Usunięcie pakietu poleceniem
   "kelmo-install --uninstall" nie usuwa ustawień użytkowników.
