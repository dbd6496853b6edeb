<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>qb::Messages</name>
    <message>
        <source>Вы не выбрали файл!</source>
        <translation>You have not selected a file!</translation>
    </message>
    <message>
        <source>Операция выполнена!</source>
        <translation>Operation completed!</translation>
    </message>
    <message>
        <source>Вы подключены к интернету.</source>
        <translation>You are connected to the internet.</translation>
    </message>
    <message>
        <source>Нет подключения к интернету.Для корректной работы программы отключите проверку ссылок в настройках.</source>
        <translation>No internet connection. For the program to work properly, turn off the link check in the settings.</translation>
    </message>
    <message>
        <source>ОШИБКА ВВОДА!</source>
        <translation>INPUT ERROR!</translation>
    </message>
    <message>
        <source>Реклама удалена!Для дальнейшей обработки<byte value="xd"/>
нажмите выйти.</source>
        <translation>Advertising removed! To go on,<byte value="xd"/>
click Exit.</translation>
    </message>
</context>
<context>
    <name>qb::PropertySwitch</name>
    <message>
        <source>семейство</source>
        <translation>family</translation>
    </message>
    <message>
        <source>атрибут font-family, значением которого является семейство шрифтов</source>
        <translation>the font-family property, whose value names the font family</translation>
    </message>
    <message>
        <source>размер</source>
        <translation>size</translation>
    </message>
    <message>
        <source>атрибут font-size</source>
        <translation>the font-size property</translation>
    </message>
    <message>
        <source>правая граница</source>
        <translation>right margin</translation>
    </message>
    <message>
        <source>атрибут margin-right</source>
        <translation>the margin-right property</translation>
    </message>
    <message>
        <source>начертание</source>
        <translation>style</translation>
    </message>
    <message>
        <source>атрибут font-style</source>
        <translation>the font-style property</translation>
    </message>
    <message>
        <source>цвет</source>
        <translation>color</translation>
    </message>
    <message>
        <source>атрибут color</source>
        <translation>the color property</translation>
    </message>
    <message>
        <source>свойства фона в целом</source>
        <translation>background as a whole</translation>
    </message>
    <message>
        <source>атрибут background</source>
        <translation>the background property</translation>
    </message>
    <message>
        <source>установка интервалов</source>
        <translation>word spacing</translation>
    </message>
    <message>
        <source>атрибут word-spacing</source>
        <translation>the word-spacing property</translation>
    </message>
    <message>
        <source>оформление текста</source>
        <translation>decoration</translation>
    </message>
    <message>
        <source>атрибут text-decoration</source>
        <translation>the text-decoration property</translation>
    </message>
    <message>
        <source>вертикальное выравнивание текста</source>
        <translation>vertical alignment</translation>
    </message>
    <message>
        <source>атрибут vertical-align</source>
        <translation>the vertical-align property</translation>
    </message>
    <message>
        <source>выравнивание текста</source>
        <translation>alignment</translation>
    </message>
    <message>
        <source>атрибут text-align</source>
        <translation>the text-align property</translation>
    </message>
    <message>
        <source>абзацный отступ</source>
        <translation>first-line indent</translation>
    </message>
    <message>
        <source>атрибут text-indent</source>
        <translation>the text-indent property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;граница&quot;</source>
        <translation>margin, all sides</translation>
    </message>
    <message>
        <source>атрибут margin</source>
        <translation>the margin property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;перечень&quot;</source>
        <translation>list style, all of it</translation>
    </message>
    <message>
        <source>атрибут &apos;list-style&apos;</source>
        <translation>the list-style property</translation>
    </message>
    <message>
        <source>установка пробелов</source>
        <translation>white space</translation>
    </message>
    <message>
        <source>атрибут white-space</source>
        <translation>the white-space property</translation>
    </message>
    <message>
        <source>повтор рисунка фона</source>
        <translation>background image repeat</translation>
    </message>
    <message>
        <source>атрибут background-repeat</source>
        <translation>the background-repeat property</translation>
    </message>
    <message>
        <source>рисунок фона</source>
        <translation>background image</translation>
    </message>
    <message>
        <source>атрибут background-image</source>
        <translation>the background-image property</translation>
    </message>
    <message>
        <source>вариант</source>
        <translation>variant</translation>
    </message>
    <message>
        <source>атрибут font-variant</source>
        <translation>the font-variant property</translation>
    </message>
    <message>
        <source>вес</source>
        <translation>weight</translation>
    </message>
    <message>
        <source>атрибут font-weight</source>
        <translation>the font-weight property</translation>
    </message>
    <message>
        <source>шрифт</source>
        <translation>font, all of it</translation>
    </message>
    <message>
        <source>атрибут font</source>
        <translation>the font property</translation>
    </message>
    <message>
        <source>цвет обоев</source>
        <translation>background color</translation>
    </message>
    <message>
        <source>атрибут background-color</source>
        <translation>the background-color property</translation>
    </message>
    <message>
        <source>положение фона</source>
        <translation>background position</translation>
    </message>
    <message>
        <source>атрибут background-position</source>
        <translation>the background-position property</translation>
    </message>
    <message>
        <source>привязка фона</source>
        <translation>background attachment</translation>
    </message>
    <message>
        <source>атрибут background-attachment</source>
        <translation>the background-attachment property</translation>
    </message>
    <message>
        <source>установка трекинга</source>
        <translation>letter spacing</translation>
    </message>
    <message>
        <source>атрибут letter-spacing</source>
        <translation>the letter-spacing property</translation>
    </message>
    <message>
        <source>преобразование текста</source>
        <translation>capitalization</translation>
    </message>
    <message>
        <source>атрибут text-transform</source>
        <translation>the text-transform property</translation>
    </message>
    <message>
        <source>высота строки</source>
        <translation>line height</translation>
    </message>
    <message>
        <source>атрибут line-height</source>
        <translation>the line-height property</translation>
    </message>
    <message>
        <source>верхняя граница</source>
        <translation>top margin</translation>
    </message>
    <message>
        <source>атрибут margin-top</source>
        <translation>the margin-top property</translation>
    </message>
    <message>
        <source>нижняя граница</source>
        <translation>bottom margin</translation>
    </message>
    <message>
        <source>атрибут margin-bottom</source>
        <translation>the margin-bottom property</translation>
    </message>
    <message>
        <source>левая граница</source>
        <translation>left margin</translation>
    </message>
    <message>
        <source>атрибут margin-left</source>
        <translation>the margin-left property</translation>
    </message>
    <message>
        <source>верхний отступ</source>
        <translation>top padding</translation>
    </message>
    <message>
        <source>атрибут padding-top</source>
        <translation>the padding-top property</translation>
    </message>
    <message>
        <source>правый отступ</source>
        <translation>right padding</translation>
    </message>
    <message>
        <source>атрибут padding-right</source>
        <translation>the padding-right property</translation>
    </message>
    <message>
        <source>нижний отступ</source>
        <translation>bottom padding</translation>
    </message>
    <message>
        <source>атрибут padding-bottom</source>
        <translation>the padding-bottom property</translation>
    </message>
    <message>
        <source>левый отступ</source>
        <translation>left padding</translation>
    </message>
    <message>
        <source>атрибут padding-left</source>
        <translation>the padding-left property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;отступ&quot;</source>
        <translation>padding, all sides</translation>
    </message>
    <message>
        <source>атрибут padding</source>
        <translation>the padding property</translation>
    </message>
    <message>
        <source>ширина верхней рамки</source>
        <translation>top border width</translation>
    </message>
    <message>
        <source>атрибут border-top-width</source>
        <translation>the border-top-width property</translation>
    </message>
    <message>
        <source>ширина правой рамки</source>
        <translation>right border width</translation>
    </message>
    <message>
        <source>атрибут border-right-width</source>
        <translation>the border-right-width property</translation>
    </message>
    <message>
        <source>ширина нижней рамки</source>
        <translation>bottom border width</translation>
    </message>
    <message>
        <source>атрибут border-bottom-width</source>
        <translation>the border-bottom-width property</translation>
    </message>
    <message>
        <source>ширина левой рамки</source>
        <translation>left border width</translation>
    </message>
    <message>
        <source>атрибут border-left-width</source>
        <translation>the border-left-width property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;ширина рамки&quot;</source>
        <translation>border width, all sides</translation>
    </message>
    <message>
        <source>атрибут border-width</source>
        <translation>the border-width property</translation>
    </message>
    <message>
        <source>цвет рамки</source>
        <translation>border color</translation>
    </message>
    <message>
        <source>атрибут border-color</source>
        <translation>the border-color property</translation>
    </message>
    <message>
        <source>стиль рамки</source>
        <translation>border style</translation>
    </message>
    <message>
        <source>атрибут border-style</source>
        <translation>the border-style property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;верхняя рамка&quot;</source>
        <translation>top border, all of it</translation>
    </message>
    <message>
        <source>атрибут border-top</source>
        <translation>the border-top property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;правая рамка&quot;</source>
        <translation>right border, all of it</translation>
    </message>
    <message>
        <source>атрибут border-right</source>
        <translation>the border-right property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;нижняя рамка&quot;</source>
        <translation>bottom border, all of it</translation>
    </message>
    <message>
        <source>атрибут border-bottom</source>
        <translation>the border-bottom property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;левая рамка&quot;</source>
        <translation>left border, all of it</translation>
    </message>
    <message>
        <source>атрибут border-left</source>
        <translation>the border-left property</translation>
    </message>
    <message>
        <source>обобщающее свойство &quot;рамка&quot;</source>
        <translation>border, all sides</translation>
    </message>
    <message>
        <source>атрибут border</source>
        <translation>the border property</translation>
    </message>
    <message>
        <source>свойство &quot;ширина&quot;</source>
        <translation>width</translation>
    </message>
    <message>
        <source>атрибут width</source>
        <translation>the width property</translation>
    </message>
    <message>
        <source>свойство &quot;высота&quot;</source>
        <translation>height</translation>
    </message>
    <message>
        <source>атрибут height</source>
        <translation>the height property</translation>
    </message>
    <message>
        <source>свойство &quot;плавающий&quot;</source>
        <translation>float</translation>
    </message>
    <message>
        <source>атрибут float</source>
        <translation>the float property</translation>
    </message>
    <message>
        <source>свойство &quot;чисто&quot;</source>
        <translation>clear</translation>
    </message>
    <message>
        <source>атрибут clear</source>
        <translation>the clear property</translation>
    </message>
    <message>
        <source>свойство &quot;показ&quot;</source>
        <translation>display</translation>
    </message>
    <message>
        <source>атрибут display</source>
        <translation>the display property</translation>
    </message>
    <message>
        <source>тип маркера перечня</source>
        <translation>list marker type</translation>
    </message>
    <message>
        <source>атрибут list-style-type</source>
        <translation>the list-style-type property</translation>
    </message>
    <message>
        <source>рисунок маркера перечня</source>
        <translation>list marker image</translation>
    </message>
    <message>
        <source>атрибут list-style-image</source>
        <translation>the list-style-image property</translation>
    </message>
    <message>
        <source>отступ маркера перечня</source>
        <translation>list marker position</translation>
    </message>
    <message>
        <source>атрибут list-style-position</source>
        <translation>the list-style-position property</translation>
    </message>
    <message>
        <source>свойства шрифтов:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>свойства &quot;цвет&quot; и &quot;фон&quot;:</source>
        <translation>Color and background:</translation>
    </message>
    <message>
        <source>свойства текста:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>свойства полей:</source>
        <translation>Box:</translation>
    </message>
    <message>
        <source>свойства-классификации:</source>
        <translation>Classification:</translation>
    </message>
</context>
<context>
    <name>qb::app::ErrorHandlerTexts</name>
    <message>
        <source>Извините, произошла непредвиденная ошибка.</source>
        <translation>Sorry, an unexpected error occurred.</translation>
    </message>
</context>
<context>
    <name>qb::app::ErrorReasons</name>
    <message>
        <source>нет такого файла или каталога</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>отказано в доступе</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>операция не позволена</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>на диске не осталось места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>файловая система доступна только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>это каталог</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>часть пути не является каталогом</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>устройство или ресурс занято</source>
        <translation>device or resource busy</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>слишком много уровней символических ссылок</source>
        <translation>too many levels of symbolic links</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>текст не соответствует кодировке страницы; страница оставлена как была</source>
        <translation>the text does not match the page&apos;s encoding; the page was left as it was</translation>
    </message>
    <message>
        <source>другая программа изменила страницу во время обработки; страница оставлена такой, какой та её записала, обработайте её ещё раз</source>
        <translation>another program changed the page while it was being processed; the page was left as that program wrote it, process it again</translation>
    </message>
    <message>
        <source>имя резервной копии занято папкой, ссылкой или устройством; страница оставлена как была</source>
        <translation>the backup&apos;s name is taken by a folder, a link or a device; the page was left as it was</translation>
    </message>
    <message>
        <source>резервной копии (имя страницы + &quot;~&quot;) нет</source>
        <translation>there is no backup (the page&apos;s name + &quot;~&quot;)</translation>
    </message>
    <message>
        <source>это резервная копия (имя оканчивается на &quot;~&quot;), она не обрабатывается</source>
        <translation>it is a backup (its name ends in &quot;~&quot;), and backups are not processed</translation>
    </message>
    <message>
        <source>метка конца файла (байт 26) стоит не в конце страницы: это не текстовая страница или она повреждена; страница оставлена как была</source>
        <translation>an end-of-file mark (byte 26) stands before the end of the page: it is not a text page, or it is damaged; the page was left as it was</translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>страница короче своей метки порядка байтов</source>
        <translation>the page is shorter than its byte order mark</translation>
    </message>
    <message>
        <source>последний символ обрезан</source>
        <translation>the last character is cut off</translation>
    </message>
    <message>
        <source>в странице нет ничего, кроме метки порядка байтов</source>
        <translation>the page holds nothing but a byte order mark</translation>
    </message>
    <message>
        <source>значение больше U+10FFFF</source>
        <translation>a value above U+10FFFF</translation>
    </message>
    <message>
        <source>значение из области суррогатов</source>
        <translation>a value in the surrogate range</translation>
    </message>
    <message>
        <source>младший суррогат без старшего</source>
        <translation>a low surrogate without a high one</translation>
    </message>
    <message>
        <source>старший суррогат без младшего</source>
        <translation>a high surrogate without a low one</translation>
    </message>
    <message>
        <source>однобайтовая</source>
        <translation>single-byte</translation>
    </message>
    <message>
        <source>Страница не обработана</source>
        <translation>The page was not processed</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл</source>
        <translation>Could not read the file</translation>
    </message>
    <message>
        <source>Не удалось переименовать &quot;%1&quot; в</source>
        <translation>Could not rename &quot;%1&quot; to</translation>
    </message>
    <message>
        <source>Ссылка ведёт не к странице</source>
        <translation>The link does not lead to a page</translation>
    </message>
    <message>
        <source>Ссылка не ведёт к существующему файлу</source>
        <translation>The link does not lead to an existing file</translation>
    </message>
    <message>
        <source>Страница не обработана: %1, байт %2: %3</source>
        <translation>The page was not processed: %1, byte %2: %3</translation>
    </message>
    <message>
        <source>Страница не обработана: новый текст не в UTF-8 (байт %1 текста), в %2 он не записан</source>
        <translation>The page was not processed: its new text is not UTF-8 (byte %1 of the text), so it was not written in %2</translation>
    </message>
    <message>
        <source>Не удалось открыть файл</source>
        <translation>Could not open the file</translation>
    </message>
    <message>
        <source>Не удалось записать файл</source>
        <translation>Could not write the file</translation>
    </message>
    <message>
        <source>Не удалось создать файл</source>
        <translation>Could not create the file</translation>
    </message>
    <message>
        <source>Не удалось закрыть файл</source>
        <translation>Could not close the file</translation>
    </message>
    <message>
        <source>Не удалось удалить файл</source>
        <translation>Could not delete the file</translation>
    </message>
    <message>
        <source>Не удалось записать файл на диск</source>
        <translation>Could not flush the file to the disk</translation>
    </message>
    <message>
        <source>Не удалось записать папку на диск</source>
        <translation>Could not flush the folder to the disk</translation>
    </message>
    <message>
        <source>Не удалось сохранить резервную копию</source>
        <translation>Could not save the backup</translation>
    </message>
    <message>
        <source>Страница заменена, но её прежний текст остался в файле</source>
        <translation>The page was replaced, but its old text was left in the file</translation>
    </message>
    <message>
        <source>Страница не заменена</source>
        <translation>The page was not replaced</translation>
    </message>
    <message>
        <source>Страница не восстановлена</source>
        <translation>The page was not restored</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: </source>
        <translation>%1 &quot;%2&quot;: </translation>
    </message>
    <message>
        <source>байт %1 — %2</source>
        <translation>byte %1: %2</translation>
    </message>
    <message>
        <source>его не удалось переместить в корзину</source>
        <translation>it could not be moved to the trash</translation>
    </message>
    <message>
        <source>не удалось создать корзину &quot;%1&quot;</source>
        <translation>the trash &quot;%1&quot; could not be made</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не удалён: %2, а без корзины удаление нельзя было бы отменить. Файл оставлен на месте.</source>
        <translation>The file &quot;%1&quot; was not deleted: %2, and without the trash the delete could not be undone. The file was left where it is.</translation>
    </message>
    <message>
        <source>этот файл сделал не Quillbrook (на нём нет отметки Quillbrook: это копия, которую сохранил редактор, или копия прежней версии программы), поэтому он не считается резервной копией страницы; страница и файл оставлены как были</source>
        <translation>Quillbrook did not make this file (it carries no Quillbrook mark: an editor&apos;s backup, or one an earlier version of the program kept), so it is not taken for the page&apos;s backup; the page and the file were left as they were</translation>
    </message>
    <message>
        <source>файловая система не хранит отметок (расширенных атрибутов), и нельзя узнать, сделал ли этот файл Quillbrook; страница и файл оставлены как были</source>
        <translation>the file system keeps no marks (extended attributes), so whether Quillbrook made this file cannot be told; the page and the file were left as they were</translation>
    </message>
    <message>
        <source>страница защищена от записи; она оставлена как была. Чтобы её обработать, разрешите запись в неё</source>
        <translation>the page is write-protected; it was left as it was. To clean it, allow writing to it</translation>
    </message>
    <message>
        <source>страница принадлежит другому пользователю или группе, в которую вы не входите, и новая версия не сохранила бы её владельца и группу; страница оставлена как была</source>
        <translation>the page belongs to another user, or to a group you are not in, and its new version would not keep that owner and group; the page was left as it was</translation>
    </message>
    <message>
        <source>. Уберите этот файл из папки страницы (например, в корзину), и страница будет обработана.</source>
        <translation>. Move this file out of the page&apos;s folder (to the trash, for one), and the page will be cleaned.</translation>
    </message>
    <message>
        <source>это двоичные данные, а не текстовая страница; файл оставлен как был</source>
        <translation>it is binary data, not a text page; the file was left as it was</translation>
    </message>
    <message>
        <source>файл начинается с сигнатуры формата %1</source>
        <translation>the file starts with the signature of the %1 format</translation>
    </message>
    <message>
        <source>байт %1 — двоичные данные</source>
        <translation>byte %1 is binary data</translation>
    </message>
</context>
<context>
    <name>qb::app::HelpTexts</name>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Перейти к разделу справки</source>
        <translation>Go to the help topic</translation>
    </message>
    <message>
        <source>Не удалось показать справку: нет файла справки %1.</source>
        <translation>Could not show the help: there is no help file %1.</translation>
    </message>
    <message>
        <source>Не удалось показать справку: не найдена программа, которая открывает страницы (браузер или xdg-open).</source>
        <translation>Could not show the help: no program that opens web pages (a browser or xdg-open) was found.</translation>
    </message>
    <message>
        <source>Не удалось показать справку: %1.</source>
        <translation>Could not show the help: %1.</translation>
    </message>
</context>
<context>
    <name>qb::app::ListCommandTexts</name>
    <message>
        <source>Команда остановлена на этом файле. Выбранные файлы после него оставлены как были: %1.</source>
        <translation>The command stopped at this file. Selected files after it, left as they were: %1.</translation>
    </message>
</context>
<context>
    <name>qb::app::MessageBoxTexts</name>
    <message>
        <source>&amp;Остановить</source>
        <translation>&amp;Stop</translation>
    </message>
</context>
<context>
    <name>qb::app::OptionPanel</name>
    <message>
        <source>переопределение стилей</source>
        <translation>style overrides</translation>
    </message>
    <message>
        <source>переопределение стилей (кроме таблиц)</source>
        <translation>style overrides (except in tables)</translation>
    </message>
    <message>
        <source>импортирование стилей</source>
        <translation>imported styles</translation>
    </message>
    <message>
        <source>использование дескрипторов &lt;span&gt; и &lt;div&gt;</source>
        <translation>&lt;span&gt; and &lt;div&gt; tags</translation>
    </message>
    <message>
        <source>данные дескрипторы позволяют применять к конкретным элементам атрибуты форматирования текста</source>
        <translation>these tags apply text formatting to particular elements</translation>
    </message>
    <message>
        <source>все элементы</source>
        <translation>all properties</translation>
    </message>
</context>
<context>
    <name>qb::app::PageCommandTexts</name>
    <message>
        <source>Резервные копии (имя оканчивается на &quot;~&quot;) не обрабатываются, пропущено: %1.</source>
        <translation>Backups (names ending in &quot;~&quot;) are not processed; skipped: %1.</translation>
    </message>
    <message>
        <source>Обработка остановлена на этом файле. Оставлено без изменений выбранных файлов: %1.</source>
        <translation>Processing stopped at this file. Selected files left unchanged: %1.</translation>
    </message>
</context>
<context>
    <name>qb::app::ProgramFailureTexts</name>
    <message>
        <source>Не удалось открыть «%1»: программа %2 завершилась с ошибкой (код %3).</source>
        <translation>Could not open &quot;%1&quot;: the program %2 failed (exit status %3).</translation>
    </message>
</context>
<context>
    <name>qb::app::RunMessageTexts</name>
    <message>
        <source>В файле «%1» нет начала блока %2.</source>
        <translation>The file &quot;%1&quot; has no start marker %2.</translation>
    </message>
    <message>
        <source>В файле «%1» нет конца блока %2.</source>
        <translation>The file &quot;%1&quot; has no end marker %2.</translation>
    </message>
    <message>
        <source>В файле «%1» нет блока рекламы.</source>
        <translation>The file &quot;%1&quot; has no advertising block.</translation>
    </message>
    <message>
        <source>Обработка остановлена на этом файле.</source>
        <translation>Processing stopped at this file.</translation>
    </message>
    <message>
        <source>Реклама удалена из файлов до него: %1.</source>
        <translation>Advertising removed from the files before it: %1.</translation>
    </message>
    <message>
        <source>Файлы в корзину не перемещались.</source>
        <translation>No files were moved to the trash.</translation>
    </message>
    <message>
        <source>В корзину перемещены файлы: %1.</source>
        <translation>Files moved to the trash: %1.</translation>
    </message>
    <message>
        <source>Обработка остановлена по вашей команде.
Очищено файлов: %1.
Оставлено без изменений выбранных файлов: %2.</source>
        <translation>Processing stopped as you asked.
Files cleaned: %1.
Selected files left unchanged: %2.</translation>
    </message>
    <message>
        <source>«&lt;%1&gt;»</source>
        <translation>&quot;&lt;%1&gt;&quot;</translation>
    </message>
</context>
<context>
    <name>qb::app::StatusPanelTexts</name>
    <message>
        <source>  %1   байт</source>
        <translation>  %1   bytes</translation>
    </message>
</context>
<context>
    <name>qb::app::TForm1</name>
    <message>
        <source>удалить рекламу</source>
        <translation>Remove advertising</translation>
    </message>
    <message>
        <source>использовать все атрибуты</source>
        <translation>Keep all properties</translation>
    </message>
    <message>
        <source>удалить импортируемые стили</source>
        <translation>Remove imported styles</translation>
    </message>
    <message>
        <source>открыть файл с помощью notepad.exe</source>
        <translation>Open the file in the text editor</translation>
    </message>
    <message>
        <source>обновить список файлов</source>
        <translation>Refresh the file list</translation>
    </message>
    <message>
        <source>Для справки нажмите F1</source>
        <translation>Press F1 for help</translation>
    </message>
    <message>
        <source>применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Выбеоите текущий диск</source>
        <translation>Choose the current drive</translation>
    </message>
    <message>
        <source>Выберите текущий каталог</source>
        <translation>Choose the current folder</translation>
    </message>
    <message>
        <source>Выберите файл</source>
        <translation>Choose files</translation>
    </message>
    <message>
        <source>Удалить выделенные файлы</source>
        <translation>Delete the selected files</translation>
    </message>
    <message>
        <source>Удалить символ~из расширения</source>
        <translation>Remove the ~ from the extension</translation>
    </message>
    <message>
        <source>настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Существенные атрибуты:</source>
        <translation>Essential properties:</translation>
    </message>
    <message>
        <source>Устранить:</source>
        <translation>Remove:</translation>
    </message>
    <message>
        <source>открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>удалить файл</source>
        <translation>Delete file</translation>
    </message>
    <message>
        <source>удалить символ ~</source>
        <translation>Remove the ~</translation>
    </message>
    <message>
        <source>открыть с помощью notepad.exe</source>
        <translation>Open in the text editor</translation>
    </message>
    <message>
        <source>Не удалось открыть файл в текстовом редакторе: не найден ни редактор (переменные VISUAL и EDITOR), ни программа xdg-open.</source>
        <translation>Could not open the file in a text editor: neither an editor (the VISUAL and EDITOR variables) nor xdg-open was found.</translation>
    </message>
    <message>
        <source>Не удалось запустить текстовый редактор: %1.</source>
        <translation>Could not start the text editor: %1.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл: не найдена программа xdg-open, которая открывает файлы в связанных с ними программах.</source>
        <translation>Could not open the file: xdg-open, which opens files in the programs that go with them, was not found.</translation>
    </message>
</context>
<context>
    <name>qb::app::TForm2</name>
    <message>
        <source>начало:   </source>
        <translation>start:   </translation>
    </message>
    <message>
        <source>конец:</source>
        <translation>end:</translation>
    </message>
    <message>
        <source>удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>выйти</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Удалить рекламу</source>
        <translation>Remove ads</translation>
    </message>
</context>
<context>
    <name>qb::app::TForm3</name>
    <message>
        <source>проверять ссылки на доступность</source>
        <translation>Check that links can be reached</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>настройки</source>
        <translation>Settings</translation>
    </message>
</context>
</TS>
