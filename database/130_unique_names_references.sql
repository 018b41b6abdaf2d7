/* Names unique among live rows under concurrency, duplicate checks that use an
   index, and reference counting from the foreign keys. */

/* Links from a child table to its parent that do not keep the parent alive: the
   children are saved with the parent in one batch (a parent's delete mark reaches the
   database before its children's), so counting them would turn every delete of a
   parent with children into a deactivation. */
create table REFERENCE_CHILD (
  TABLE_NAME varchar(63) not null,
  CHILD_TABLE varchar(63) not null,
  CHILD_COLUMN varchar(63) not null,
  constraint PK_REFERENCE_CHILD primary key (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN)
);

/* Deleted rows have a Null key, and Null keys never collide. */
create unique index UX_DICTIONARY_NAME on DICTIONARY
  computed by (case when IS_DELETED = 0 then upper(NAME) end);
create unique index UX_DICTIONARY_ITEM_NAME on DICTIONARY_ITEM
  computed by (case when IS_DELETED = 0 then ID_DICTIONARY || '/' || upper(NAME) end);
create unique index UX_USERS_LOGIN on USERS
  computed by (case when IS_DELETED = 0 then upper(LOGIN) end);

set term ^ ;

/* How many rows refer to row ID of TABLE_NAME: every single-column foreign key to the
   table counts, except the links of REFERENCE_CHILD. The table and column names come
   from the metadata; the id is a bound parameter. */
create procedure ROW_REFERENCE_COUNT (TABLE_NAME varchar(63), ID D_ID)
returns (N integer)
as
declare variable REL varchar(63);
declare variable FLD varchar(63);
declare variable C integer;
begin
  N = 0;
  TABLE_NAME = upper(trim(TABLE_NAME));
  for select trim(d.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME)
      from RDB$REF_CONSTRAINTS rc
      join RDB$RELATION_CONSTRAINTS p on p.RDB$CONSTRAINT_NAME = rc.RDB$CONST_NAME_UQ
      join RDB$RELATION_CONSTRAINTS d on d.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME
      join RDB$INDICES x on x.RDB$INDEX_NAME = d.RDB$INDEX_NAME and x.RDB$SEGMENT_COUNT = 1
      join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = d.RDB$INDEX_NAME
      where p.RDB$RELATION_NAME = :TABLE_NAME
      into :REL, :FLD
  do
  begin
    if (not exists (select 1 from REFERENCE_CHILD c
                    where c.TABLE_NAME = :TABLE_NAME and c.CHILD_TABLE = :REL and c.CHILD_COLUMN = :FLD)) then
    begin
      execute statement ('select count(*) from "' || replace(REL, '"', '""') || '" where "'
                         || replace(FLD, '"', '""') || '" = ?') (:ID)
        into :C;
      N = N + C;
    end
  end
end^

create or alter procedure DICTIONARY_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
declare variable N integer;
begin
  execute procedure ROW_REFERENCE_COUNT ('DICTIONARY', :ID) returning_values :N;
  IS_REFERENCED = iif(N > 0, 1, 0);
end^

create or alter procedure DICTIONARY_ITEM_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
declare variable N integer;
begin
  execute procedure ROW_REFERENCE_COUNT ('DICTIONARY_ITEM', :ID) returning_values :N;
  IS_REFERENCED = iif(N > 0, 1, 0);
end^

/* A user dictionary: insert, update or delete. Built-in dictionaries are never written
   (STATUS 0). -1: another live dictionary has that name. */
create or alter procedure DICTIONARY_INSERT_UPDATE (
  ID D_ID, NAME D_TEXT100, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID between 1 and 300) then exit;
  NAME = trim(NAME);
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from DICTIONARY d
                where (case when d.IS_DELETED = 0 then upper(d.NAME) end) = upper(:NAME))) then
    begin
      STATUS = -1;
      exit;
    end
    begin
      NEW_ID = next value for GEN_DICTIONARY;
      insert into DICTIONARY (ID, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
    exit;
  end
  if (not exists (select 1 from DICTIONARY where ID = :ID and IS_DELETED = 0)) then
  begin
    /* Deleted meanwhile: nothing left to delete, nothing to update. */
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    execute procedure DICTIONARY_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update DICTIONARY set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
      STATUS = 4;
      exit;
    end
    update DICTIONARY set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from DICTIONARY d
              where (case when d.IS_DELETED = 0 then upper(d.NAME) end) = upper(:NAME) and d.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  begin
    update DICTIONARY set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
      ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
    when gdscode no_dup, gdscode unique_key_violation do
      STATUS = -1;
  end
end^

/* An item of a dictionary (also an access group: an item of dictionary 1). Built-in
   items are never written and dictionary 4 takes no new item (STATUS 0). -1: another
   live item of the same dictionary has that name. */
create or alter procedure DICTIONARY_ITEM_INSERT_UPDATE (
  ID D_ID, NAME D_TEXT100, ID_DICTIONARY D_ID, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID between 1 and 300) then exit;
  NAME = trim(NAME);
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (ID_DICTIONARY = 4) then exit;
    if (not exists (select 1 from DICTIONARY where ID = :ID_DICTIONARY and IS_DELETED = 0)) then exit;
    if (exists (select 1 from DICTIONARY_ITEM i
                where (case when i.IS_DELETED = 0 then i.ID_DICTIONARY || '/' || upper(i.NAME) end)
                      = :ID_DICTIONARY || '/' || upper(:NAME))) then
    begin
      STATUS = -1;
      exit;
    end
    begin
      NEW_ID = next value for GEN_DICTIONARY_ITEM;
      insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_DICTIONARY, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
    exit;
  end
  if (not exists (select 1 from DICTIONARY_ITEM where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    execute procedure DICTIONARY_ITEM_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update DICTIONARY_ITEM set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
      where ID = :ID;
      STATUS = 4;
      exit;
    end
    update DICTIONARY_ITEM set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  /* An item never moves to another dictionary. */
  if (exists (select 1 from DICTIONARY_ITEM i where i.ID = :ID and i.ID_DICTIONARY <> :ID_DICTIONARY)) then exit;
  if (exists (select 1 from DICTIONARY_ITEM i
              where (case when i.IS_DELETED = 0 then i.ID_DICTIONARY || '/' || upper(i.NAME) end)
                    = :ID_DICTIONARY || '/' || upper(:NAME) and i.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  begin
    update DICTIONARY_ITEM set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
      ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
    when gdscode no_dup, gdscode unique_key_violation do
      STATUS = -1;
  end
end^

/* A user: insert, update or delete. PASSW is a password record or empty: empty keeps
   the stored password. Built-in users are never written here (STATUS 0); a text that
   is not a record is refused (STATUS 0), so a password never lands in the clear.
   -1: another live user has that login. */
create or alter procedure USER_INSERT_UPDATE (
  ID D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, LOGIN D_TEXT20, PASSW varchar(200), IS_ENABLED D_FLAG,
  IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable SETTINGS varchar(200);
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID between 1 and 300) then exit;
  FIRST_NAME = trim(FIRST_NAME);
  SURNAME = trim(SURNAME);
  LOGIN = trim(LOGIN);
  if (PASSW = '') then PASSW = null;
  if (PASSW is not null) then
  begin
    execute procedure USER_PASSW_SETTINGS(:PASSW) returning_values :SETTINGS;
    if (SETTINGS is null) then exit;
  end
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from USERS u
                where (case when u.IS_DELETED = 0 then upper(u.LOGIN) end) = upper(:LOGIN))) then
    begin
      STATUS = -1;
      exit;
    end
    begin
      NEW_ID = next value for GEN_USERS;
      insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, PASSW, IS_ENABLED, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, trim(coalesce(:SURNAME, '') || ' ' || coalesce(:FIRST_NAME, '')), :FIRST_NAME, :SURNAME, :LOGIN,
              :PASSW, coalesce(:IS_ENABLED, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
    exit;
  end
  if (not exists (select 1 from USERS where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    /* Rows keep their authors: a user is only marked, never removed. */
    update USERS set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from USERS u
              where (case when u.IS_DELETED = 0 then upper(u.LOGIN) end) = upper(:LOGIN) and u.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  begin
    update USERS set NAME = trim(coalesce(:SURNAME, '') || ' ' || coalesce(:FIRST_NAME, '')), FIRST_NAME = :FIRST_NAME,
      SURNAME = :SURNAME, LOGIN = :LOGIN, PASSW = coalesce(:PASSW, PASSW), IS_ENABLED = coalesce(:IS_ENABLED, 1),
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
    when gdscode no_dup, gdscode unique_key_violation do
      STATUS = -1;
  end
end^

set term ; ^

insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('DICTIONARY', 'DICTIONARY_ITEM', 'ID_DICTIONARY');
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('DICTIONARY_ITEM', 'ACCESS_GR_USER', 'ID_GROUP');
insert into REFERENCE_CHILD (TABLE_NAME, CHILD_TABLE, CHILD_COLUMN) values ('DICTIONARY_ITEM', 'ACCESS_GR_RIGHT', 'ID_GROUP');

commit;
