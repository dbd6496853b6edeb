<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>qb::setup::FolderCopyTexts</name>
    <message>
        <source>папка назначения находится внутри копируемой папки.</source>
        <translation>the destination folder lies inside the folder being copied.</translation>
    </message>
    <message>
        <source>ссылка ведёт в папку, которая её содержит.</source>
        <translation>the link leads to a folder that holds it.</translation>
    </message>
    <message>
        <source>нет доступа к содержимому папки.</source>
        <translation>the folder&apos;s contents cannot be read.</translation>
    </message>
    <message>
        <source>ссылка указывает на несуществующий файл.</source>
        <translation>the link points to a file that does not exist.</translation>
    </message>
    <message>
        <source>это не обычный файл.</source>
        <translation>it is not a regular file.</translation>
    </message>
    <message>
        <source>%1 %2: %3.</source>
        <translation>%1 %2: %3.</translation>
    </message>
    <message>
        <source>не удалось прочитать</source>
        <translation>could not read</translation>
    </message>
    <message>
        <source>не удалось записать</source>
        <translation>could not write</translation>
    </message>
    <message>
        <source>не удалось открыть</source>
        <translation>could not open</translation>
    </message>
    <message>
        <source>не удалось создать</source>
        <translation>could not create</translation>
    </message>
    <message>
        <source>не удалось задать права</source>
        <translation>could not set the permissions of</translation>
    </message>
    <message>
        <source>не удалось записать на диск</source>
        <translation>could not flush to the disk</translation>
    </message>
    <message>
        <source>Не удалось скопировать %1:
%2</source>
        <translation>Could not copy %1:
%2</translation>
    </message>
    <message>
        <source>не удалось создать папку</source>
        <translation>could not create the folder</translation>
    </message>
    <message>
        <source>Не удалось создать папку %1.</source>
        <translation>Could not create the folder %1.</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Копирование: %1</source>
        <translation>Copying: %1</translation>
    </message>
</context>
<context>
    <name>qb::setup::ShortcutTexts</name>
    <message>
        <source>no home folder is set</source>
        <translation>no home folder is set</translation>
    </message>
    <message>
        <source>no Quick Launch folder is set</source>
        <translation>no Quick Launch folder is set</translation>
    </message>
    <message>
        <source>no folder is known for it</source>
        <translation>no folder is known for it</translation>
    </message>
    <message>
        <source>the folder %1 could not be made</source>
        <translation>the folder %1 could not be made</translation>
    </message>
    <message>
        <source>No shortcuts were asked for.</source>
        <translation>No shortcuts were asked for.</translation>
    </message>
    <message>
        <source>Shortcuts made: %1.</source>
        <translation>Shortcuts made: %1.</translation>
    </message>
    <message>
        <source>Not made: %1.</source>
        <translation>Not made: %1.</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 could not be written</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>the desktop</source>
        <translation>the desktop</translation>
    </message>
    <message>
        <source>the Quick Launch bar</source>
        <translation>the Quick Launch bar</translation>
    </message>
    <message>
        <source>the applications menu</source>
        <translation>the applications menu</translation>
    </message>
    <message>
        <source>Quillbrook was installed in %1.
</source>
        <translation>Quillbrook was installed in %1.
</translation>
    </message>
</context>
<context>
    <name>qb::setup::TForm1</name>
    <message>
        <source>Укажите путь установки:</source>
        <translation>Installation folder:</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Shortcut on the Desktop</source>
        <translation>Shortcut on the desktop</translation>
    </message>
    <message>
        <source>Shortcut in the Startmenu</source>
        <translation>Shortcut in the app menu</translation>
    </message>
    <message>
        <source>Shortcut in the Quick launch toolbar</source>
        <translation>Shortcut in the Quick Launch bar</translation>
    </message>
    <message>
        <source>Программа установки Quillbrook</source>
        <translation>Quillbrook Setup</translation>
    </message>
    <message>
        <source>Установка не завершена: не все файлы скопированы в %1.</source>
        <translation>The installation is not finished: not every file was copied to %1.</translation>
    </message>
    <message>
        <source>Выберите директорию</source>
        <translation>Choose a folder</translation>
    </message>
</context>
</TS>
