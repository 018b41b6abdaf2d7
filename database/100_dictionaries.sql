/* Dictionaries and their items. Built-in dictionaries 1 to 5 and their items share one
   id space below 301: groups 1-2, rights 3-6 and 43-50, access levels 7-10, attribute
   data types 11-24 (23 unused), units of weight 25-28. */

create table DICTIONARY (
  ID D_ID not null primary key,
  NAME D_TEXT100 not null,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

create table DICTIONARY_ITEM (
  ID D_ID not null primary key,
  ID_DICTIONARY D_ID not null references DICTIONARY (ID),
  NAME D_TEXT100 not null,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_DICTIONARY_ITEM_DICT on DICTIONARY_ITEM (ID_DICTIONARY);

create sequence GEN_DICTIONARY;
alter sequence GEN_DICTIONARY restart with 300;
create sequence GEN_DICTIONARY_ITEM;
alter sequence GEN_DICTIONARY_ITEM restart with 300;

set term ^ ;

/* Whether rows of other tables refer to a dictionary or an item, so that a delete
   becomes a deactivation. Later schema files that store dictionary references
   (attribute types, attribute values, scales) extend these with "create or alter".
   The dictionary's own items and an access group's members and levels never count. */
create procedure DICTIONARY_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
end^

create procedure DICTIONARY_ITEM_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
end^

/* Every dictionary, built-in ones included, active or not, in id order. */
create procedure DICTIONARY_SELECT_LIST
returns (
  ID D_ID, NAME D_TEXT100, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, IS_ACTIVE
      from DICTIONARY where IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE
  do suspend;
end^

/* The items of one dictionary, active or not, in their stored order (by id). */
create procedure DICTIONARY_ITEM_SELECT_LIST (ID_DICTIONARY D_ID)
returns (
  ID D_ID, NAME D_TEXT100, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select ID, NAME, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, IS_ACTIVE
      from DICTIONARY_ITEM where ID_DICTIONARY = :ID_DICTIONARY and IS_DELETED = 0 order by ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE
  do suspend;
end^

/* A user dictionary: insert, update or delete. Built-in dictionaries are never written
   (STATUS 0). -1: another dictionary has that name. */
create procedure DICTIONARY_INSERT_UPDATE (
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
    if (exists (select 1 from DICTIONARY d where upper(d.NAME) = upper(:NAME) and d.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_DICTIONARY;
    insert into DICTIONARY (ID, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
    STATUS = 1;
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
  if (exists (select 1 from DICTIONARY d where upper(d.NAME) = upper(:NAME) and d.ID <> :ID
              and d.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update DICTIONARY set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* An item of a dictionary (also an access group: an item of dictionary 1). Built-in
   items are never written and dictionary 4 takes no new item (STATUS 0). -1: another
   item of the same dictionary has that name. */
create procedure DICTIONARY_ITEM_INSERT_UPDATE (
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
    if (exists (select 1 from DICTIONARY_ITEM i where i.ID_DICTIONARY = :ID_DICTIONARY
                and upper(i.NAME) = upper(:NAME) and i.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_DICTIONARY_ITEM;
    insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
    values (:NEW_ID, :ID_DICTIONARY, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
    STATUS = 1;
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
  if (exists (select 1 from DICTIONARY_ITEM i where i.ID_DICTIONARY = :ID_DICTIONARY
              and upper(i.NAME) = upper(:NAME) and i.ID <> :ID and i.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update DICTIONARY_ITEM set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

set term ; ^

/* Built-in rows: author 1, the built-in user. */
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (1, 'Access groups', 1);
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (2, 'Rights', 1);
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (3, 'Access levels', 1);
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (4, 'Attribute data types', 1);
insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (5, 'Units of weight', 1);

/* 1: access groups. Group 1 has full access where no level is stored. */
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (1, 1, 'Administrators', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (2, 1, 'Operators', 1);

/* 2: rights. */
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (3, 2, 'Settings', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (4, 2, 'Dictionaries', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (5, 2, 'Access rights', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (6, 2, 'Users', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (43, 2, 'Weighings', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (44, 2, 'Reports', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (45, 2, 'Elements', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (46, 2, 'Element and attribute types', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (47, 2, 'Weighing types', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (48, 2, 'Series management', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (49, 2, 'Weighing series', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (50, 2, 'Terminal list', 1);

/* 3: access levels. */
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (7, 3, 'No access', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (8, 3, 'View', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (9, 3, 'Own records', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (10, 3, 'Full access', 1);

/* 4: attribute data types. */
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (11, 4, 'Integer', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (12, 4, 'Real number', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (13, 4, 'Date', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (14, 4, 'Date and time', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (15, 4, 'Time', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (16, 4, 'Dictionary item', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (17, 4, 'Short text (100)', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (18, 4, 'Long text (500)', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (19, 4, 'Yes/no', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (20, 4, 'Files', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (21, 4, 'Element', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (22, 4, 'Pictures', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (24, 4, 'Formatted text', 1);

/* 5: units of weight. */
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (25, 5, 'kg', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (26, 5, 't', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (27, 5, 'g', 1);
insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (28, 5, 'lb', 1);

commit;
