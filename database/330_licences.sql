/* Letterhead records of the firm that runs the station. Which one heads reports and
   tickets is a station setting, not a column; nothing in the database refers to them,
   so a delete is always carried out. */

create table LICENCE (
  ID D_ID not null primary key,
  NAME D_NAME,
  ADDRESS D_NAME,
  LOCATION D_NAME,
  PHONE D_TEXT100,
  FAX D_TEXT100,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

create sequence GEN_LICENCE;
alter sequence GEN_LICENCE restart with 300;

set term ^ ;

create procedure LICENCE_SELECT_LIST
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ADDRESS D_NAME, PHONE D_TEXT100, FAX D_TEXT100, LOCATION D_NAME)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, ADDRESS, PHONE, FAX, LOCATION
      from LICENCE where IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ADDRESS, :PHONE, :FAX, :LOCATION
  do suspend;
end^

/* Built-in records (1-300) are never deleted (STATUS 0). */
create procedure LICENCE_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, ADDRESS D_NAME, LOCATION D_NAME, PHONE D_TEXT100, FAX D_TEXT100, IS_DELETED D_FLAG,
  ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    NEW_ID = next value for GEN_LICENCE;
    insert into LICENCE (ID, NAME, ADDRESS, LOCATION, PHONE, FAX, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, trim(:NAME), trim(:ADDRESS), trim(:LOCATION), trim(:PHONE), trim(:FAX), 0, current_timestamp,
      :ID_USER);
    STATUS = 1;
    exit;
  end
  if (not exists (select 1 from LICENCE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    update LICENCE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  update LICENCE set NAME = trim(:NAME), ADDRESS = trim(:ADDRESS), LOCATION = trim(:LOCATION), PHONE = trim(:PHONE),
    FAX = trim(:FAX), EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

set term ; ^

commit;
